#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/event_loop.h"
#include "platform/wake_pipe.h"
#include "platform/wake_slots.h"

class QSocketNotifier;
class QTimer;

// The event loop of the GUI thread: socket readability through QSocketNotifier, timers through
// QTimer with Qt::PreciseTimer. Everything is delivered on the thread that runs the Qt event loop,
// which is also the thread that must call this object. Wakes come through a self-pipe watched by a
// notifier of its own.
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
    // A QTimer with the timer it currently stands for; it is used again once its timer is killed
    // or has fired, so that arming a timer per packet allocates nothing.
    struct CTimer {
        std::unique_ptr<QTimer> pTimer;
        TimerId uId = NO_TIMER;
        TimerKind eKind = TimerKind::OneShot;
        TimerProc fnProc;
    };

    struct CWatch {
        QSocketNotifier* pNotifier;
        ISocketOwner* pOwner;
        std::uint64_t uSerial;
    };

    CTimer& FreeTimer();
    void Release(CTimer& timer);
    void OnTimeout(CTimer& timer);
    void OnReadable(SocketHandle hSocket, std::uint64_t uSerial);
    void OnWakePipe();

    // Parent of the socket notifiers, which are released with deleteLater: a notifier may be
    // unwatched from inside its own signal.
    QObject m_context;
    // Every entry made, and by which ones are armed and which are free: a hundred sessions each
    // arming a timer per packet must not search all the others' at every packet.
    std::vector<std::unique_ptr<CTimer>> m_vecTimers;
    std::unordered_map<TimerId, CTimer*> m_mapArmed;
    std::vector<CTimer*> m_vecFree;
    std::map<SocketHandle, CWatch> m_mapWatches;
    TimerId m_uLastTimerId = NO_TIMER;
    std::uint64_t m_uLastWatchSerial = 0;
    QElapsedTimer m_clock;
    CWakeSlots m_wakes;
    CWakePipe m_wakePipe;
    std::unique_ptr<QSocketNotifier> m_pWakeNotifier;
};
