#pragma once

#include <cstddef>
#include <vector>

#include "platform/socket_handle.h"

// The entry of poll(2) and of its WSAPoll twin; only the platform's own file needs its members.
struct pollfd;

// One wait for sockets to become readable: poll(2) on POSIX, WSAPoll on Windows. The sockets are
// asked about in the order they were added, and what the wait found is read back by that order.
// Its storage is kept from one wait to the next, so that a loop's turn does not allocate.
//
// The sockets and what a wait found of them are the same on every system (socket_poll.cpp); each
// platform's file defines only the wait, which turns them into the system's own entries and back,
// and the making and destruction, which need those entries complete.
class CSocketPoll {
public:
    // What a wait found of one socket.
    enum class Readiness : unsigned char {
        Quiet,
        // Data, an error or a hang-up: a receive would not block.
        Ready,
        // Not an open socket: closed without being taken out of the wait.
        Invalid,
    };

    CSocketPoll();
    ~CSocketPoll();
    CSocketPoll(const CSocketPoll&) = delete;
    CSocketPoll& operator=(const CSocketPoll&) = delete;

    void Reserve(std::size_t uCount);
    void Clear();
    void Add(SocketHandle hSocket);

    // Waits until a socket is ready or nTimeoutMs have passed (-1: no end); with no socket it only
    // waits. Returns how many are ready, or -1 with the errno of the failure in nError (EINTR when
    // a signal cut the wait short).
    int Wait(int nTimeoutMs, int& nError);

    Readiness ReadinessOf(std::size_t uIndex) const;

private:
    // What a wait found of a socket from the events that the system returned for it, given the
    // event by which the system tells a socket that is not open.
    static Readiness ReadinessOfEvents(short nEvents, short nInvalidEvent);

    std::vector<SocketHandle> m_vecSockets;
    std::vector<Readiness> m_vecFound;
    std::vector<pollfd> m_vecFds;
};
