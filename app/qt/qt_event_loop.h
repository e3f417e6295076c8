#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/event_loop.h"
#include "platform/wake_pipe.h"
#include "platform/wake_slots.h"

class QSocketNotifier;
class QTimer;

// The event loop of the GUI thread: socket readability through QSocketNotifier, timers kept here
// and fired by one QTimer with Qt::PreciseTimer. Everything is delivered on the thread that runs
// the Qt event loop, which is also the thread that must call this object. Wakes come through a
// self-pipe watched by a notifier of its own.
class CQtEventLoop final : public IEventLoop {
public:
    CQtEventLoop();
    ~CQtEventLoop() override;
    CQtEventLoop(const CQtEventLoop&) = delete;
    CQtEventLoop& operator=(const CQtEventLoop&) = delete;

    TimerId SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) override;
    void KillTimer(TimerId uTimerId) override;
    bool WatchSocket(SocketHandle hSocket, ISocketOwner* pOwner) override;
    void UnwatchSocket(SocketHandle hSocket) override;
    std::uint64_t NowMs() const override;
    WakeId AddWake(WakeProc fnProc, std::error_code& error) override;
    void RemoveWake(WakeId uWakeId) override;
    void Wake(WakeId uWakeId) override;

private:
    struct CTimer {
        std::uint64_t uDeadlineMs;
        std::uint32_t uPeriodMs;  // 0 for a one-shot timer
        TimerProc fnProc;
    };

    struct CWatch {
        QSocketNotifier* pNotifier;
        ISocketOwner* pOwner;
        std::uint64_t uSerial;
    };

    void ArmQtTimer();
    void FireDueTimers();
    void OnReadable(SocketHandle hSocket, std::uint64_t uSerial);
    void OnWakePipe();

    // Parent of the socket notifiers, which are released with deleteLater: a notifier may be
    // unwatched from inside its own signal.
    QObject m_context;
    // One Qt timer, for the earliest of the loop's timers: a hundred sessions each arming a
    // timer per packet cost a look-up in these rather than Qt's walk along a timer of its own each.
    std::unique_ptr<QTimer> m_pTimer;
    std::unordered_map<TimerId, CTimer> m_mapTimers;
    std::set<std::pair<std::uint64_t, TimerId>> m_setDeadlines;  // the earliest first, then by id
    std::map<SocketHandle, CWatch> m_mapWatches;
    TimerId m_uLastTimerId = NO_TIMER;
    std::uint64_t m_uLastWatchSerial = 0;
    QElapsedTimer m_clock;
    CWakeSlots m_wakes;
    CWakePipe m_wakePipe;
    std::unique_ptr<QSocketNotifier> m_pWakeNotifier;
};
