#pragma once

#include <cstdint>
#include <vector>

#include "platform/event_loop.h"
#include "platform/wake_slots.h"

// An event loop that does nothing by itself: the fuzz script decides when the next timer fires and
// when the watched socket is notified. The wakes asked for run first, as they do when a real loop
// turns. Its time is virtual and moves only to a deadline.
class CManualEventLoop final : public IEventLoop {
public:
    // WatchSocket refuses every socket.
    bool bFailWatch = false;

    TimerId SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) override;
    void KillTimer(TimerId uTimerId) override;
    bool WatchSocket(SocketHandle hSocket, ISocketOwner* pOwner) override;
    void UnwatchSocket(SocketHandle hSocket) override;
    std::uint64_t NowMs() const override { return m_uNowMs; }
    WakeId AddWake(WakeProc fnProc, std::error_code& error) override;
    void RemoveWake(WakeId uWakeId) override { m_wakes.Remove(uWakeId); }
    void Wake(WakeId uWakeId) override { m_wakes.Ask(uWakeId); }

    // Runs the wakes asked for, as a turn of a real loop does first; false when none was.
    bool RunWakes() { return m_wakes.RunAsked(); }
    // Moves time to the earliest deadline and fires that timer; false when no timer is set.
    bool FireNextTimer();
    // Tells the owner of every watched socket that it is readable.
    void NotifyWatchers();

    bool HasTimers() const { return !m_vecTimers.empty(); }
    bool IsWatching() const { return !m_vecWatches.empty(); }
    bool IsWatched(SocketHandle hSocket) const;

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
    };

    std::uint64_t m_uNowMs = 0;
    TimerId m_uLastTimerId = NO_TIMER;
    std::vector<CTimer> m_vecTimers;
    std::vector<CWatch> m_vecWatches;
    CWakeSlots m_wakes;
};
