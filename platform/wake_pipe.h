#pragma once

#include <system_error>

#include "platform/socket_handle.h"

// A self-pipe: one byte written from any thread or a signal handler makes the read end readable,
// so that a loop that waits on descriptors wakes up. Its ends are socket handles, so that a
// platform whose loops wait on sockets alone can make it of a pair of sockets. The bytes carry
// nothing; a full pipe drops one, since a single unread byte wakes the loop as well as many.
//
// Its ends are kept the same way on every system (wake_pipe.cpp); each platform's file makes them,
// closes one, and writes and reads them with its system's calls.
class CWakePipe {
public:
    CWakePipe() = default;
    ~CWakePipe();
    CWakePipe(const CWakePipe&) = delete;
    CWakePipe& operator=(const CWakePipe&) = delete;

    // false, with the reason in error, when no pipe can be made.
    bool Open(std::error_code& error);
    void Close();
    bool IsOpen() const { return m_hRead != INVALID_SOCKET_HANDLE; }

    // What to wait on; INVALID_SOCKET_HANDLE while closed.
    SocketHandle ReadHandle() const { return m_hRead; }

    // One write, nothing else: async-signal-safe, and errno is left as it was.
    void Signal() const;

    // Takes every byte written so far, so that the read end waits for the next one.
    void Drain() const;

private:
    static void CloseEnd(SocketHandle hEnd);

    SocketHandle m_hRead = INVALID_SOCKET_HANDLE;
    SocketHandle m_hWrite = INVALID_SOCKET_HANDLE;
};
