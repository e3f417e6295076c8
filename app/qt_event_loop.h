#pragma once

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/event_loop.h"

class QSocketNotifier;
class QTimer;

// The event loop of the GUI thread: socket readability through QSocketNotifier, timers through
// QTimer with Qt::PreciseTimer. Everything is delivered on the thread that runs the Qt event loop,
// which is also the thread that must call this object.
class CQtEventLoop final : public IEventLoop {
public:
    CQtEventLoop();
    ~CQtEventLoop() override;
    CQtEventLoop(const CQtEventLoop&) = delete;
    CQtEventLoop& operator=(const CQtEventLoop&) = delete;

    TimerId SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc pfnProc,
                     std::uintptr_t dwUser) override;
    void KillTimer(TimerId uTimerId) override;
    bool WatchSocket(int hSocket, ISocketOwner* pOwner) override;
    void UnwatchSocket(int hSocket) override;

private:
    // A QTimer with the timer it currently stands for; a slot is used again once its timer is
    // killed or has fired, so that arming a timer per packet allocates nothing.
    struct CTimerSlot {
        std::unique_ptr<QTimer> m_pTimer;
        TimerId m_uTimerId = NO_TIMER;
        TimerKind m_eKind = TimerKind::OneShot;
        TimerProc m_pfnProc = nullptr;
        std::uintptr_t m_dwUser = 0;
    };

    struct CWatch {
        QSocketNotifier* m_pNotifier;
        ISocketOwner* m_pOwner;
        std::uint64_t m_uSerial;
    };

    CTimerSlot& FreeTimerSlot();
    void OnTimeout(CTimerSlot& slot);
    void OnReadable(int hSocket, std::uint64_t uSerial);

    // Parent of the socket notifiers, which are released with deleteLater: a notifier may be
    // unwatched from inside its own signal.
    QObject m_context;
    std::vector<std::unique_ptr<CTimerSlot>> m_vecTimerSlots;
    std::map<int, CWatch> m_mapWatches;
    TimerId m_uLastTimerId = NO_TIMER;
    std::uint64_t m_uLastWatchSerial = 0;
};
