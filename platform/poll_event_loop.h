#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/event_loop.h"
#include "platform/socket_poll.h"
#include "platform/wake_pipe.h"
#include "platform/wake_slots.h"

// An event loop over poll(2) (WSAPoll on Windows) on the calling thread. With Clock::Real its time
// is the steady clock's; with Clock::Virtual its time stands still while work is ready and, when
// nothing is, jumps straight to the next timer deadline, so that tests see exact delays without
// waiting for them. Virtual time assumes that every datagram comes from inside the process: when no
// socket is ready and no timer is set, nothing more can happen. Work on another thread whose wake
// is expected (ExpectWake) is waited for in real time, with the clock standing still, as if it
// had taken no time.
//
// Timers and watches live in user space: setting, re-arming or killing a timer costs no system
// call, and one pass of the loop costs one poll. Wakes come through one self-pipe, open while any
// wake is added; the wakes asked for run before anything else at the next turn, so a wake that a
// callback asks for runs before the next timer, as if that callback had ended the run.
class CPollEventLoop final : public IEventLoop {
public:
    enum class Clock : std::uint8_t { Real, Virtual };

    explicit CPollEventLoop(Clock eClock = Clock::Real);
    ~CPollEventLoop() override;
    CPollEventLoop(const CPollEventLoop&) = delete;
    CPollEventLoop& operator=(const CPollEventLoop&) = delete;

    TimerId SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) override;
    void KillTimer(TimerId uTimerId) override;
    bool WatchSocket(SocketHandle hSocket, ISocketOwner* pOwner) override;
    void UnwatchSocket(SocketHandle hSocket) override;
    WakeId AddWake(WakeProc fnProc, std::error_code& error) override;
    void RemoveWake(WakeId uWakeId) override;
    void Wake(WakeId uWakeId) override;
    void ExpectWake(WakeId uWakeId) override;

    // Delivers timer expiries and socket notifications until fnDone() is true, uLimitMs of loop
    // time have passed since the call, nothing is left that could ever happen (no timer, no
    // watched socket and no wake), or the poll fails (PollError()). fnDone is asked before each
    // delivery. What is ready when the limit comes is still delivered, so a limit of 0 takes in
    // what has arrived without waiting. Returns fnDone(). Not to be called from inside a callback
    // of this loop.
    bool RunUntil(const std::function<bool()>& fnDone, std::uint64_t uLimitMs = UINT64_MAX);

    // The errno of the poll failure that ended the last RunUntil; 0 when none did. Only an
    // interrupted poll is tried again: any other failure would fail again at once, for good.
    int PollError() const { return m_nPollError; }

    std::uint64_t NowMs() const override;

    // Virtual time only: lets uMs pass at once, as if the work under way had taken that long.
    void AdvanceVirtualTime(std::uint64_t uMs);

    // The timers set and the sockets watched now, so that a test can tell that whatever it ran
    // left nothing behind that could still fire.
    std::size_t TimerCount() const { return m_vecTimers.size(); }
    std::size_t WatchCount() const { return m_vecWatches.size(); }

private:
    struct CTimer {
        TimerId uId;
        std::uint64_t uDeadlineMs;
        std::uint32_t uPeriodMs;  // 0 for a one-shot timer
        TimerProc fnProc;
    };
    struct CWatch {
        SocketHandle hSocket;
        ISocketOwner* pOwner;
        // Tells a watch from an earlier one of the same socket number.
        std::uint64_t uSerial;
    };

    bool FireDueTimer();
    CTimer* NextTimer();
    int PollSockets(int nTimeoutMs);
    void DeliverReadySockets();
    bool WaitForWork(std::uint64_t uEndMs);
    bool HasWatchers() const;

    Clock m_eClock;
    std::chrono::steady_clock::time_point m_tStart;
    std::uint64_t m_uVirtualNowMs = 0;
    int m_nPollError = 0;
    TimerId m_uLastTimerId = NO_TIMER;
    std::uint64_t m_uLastWatchSerial = 0;
    std::vector<CTimer> m_vecTimers;
    std::vector<CWatch> m_vecWatches;
    // What the last poll asked about: the sockets and, beside them, the serials of their watches
    // at that moment.
    CSocketPoll m_poll;
    std::vector<std::uint64_t> m_vecPollSerials;
    CWakeSlots m_wakes;
    CWakePipe m_wakePipe;
};
