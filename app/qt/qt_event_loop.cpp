#include "app/qt/qt_event_loop.h"

#include <QSocketNotifier>
#include <QTimer>

CQtEventLoop::CQtEventLoop() = default;

CQtEventLoop::~CQtEventLoop() = default;

CQtEventLoop::CTimer& CQtEventLoop::FreeTimer() {
    for (const std::unique_ptr<CTimer>& pTimerEntry : m_vecTimers) {
        if (pTimerEntry->uId == NO_TIMER) {
            return *pTimerEntry;
        }
    }
    auto pTimerEntry = std::make_unique<CTimer>();
    pTimerEntry->pTimer = std::make_unique<QTimer>();
    pTimerEntry->pTimer->setTimerType(Qt::PreciseTimer);
    CTimer* pRawTimer = pTimerEntry.get();
    QObject::connect(pTimerEntry->pTimer.get(), &QTimer::timeout, &m_context,
                     [this, pRawTimer] { OnTimeout(*pRawTimer); });
    m_vecTimers.push_back(std::move(pTimerEntry));
    return *pRawTimer;
}

TimerId CQtEventLoop::SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc pfnProc,
                               std::uintptr_t dwUser) {
    CTimer& timer = FreeTimer();
    timer.uId = ++m_uLastTimerId;
    timer.eKind = eKind;
    timer.pfnProc = pfnProc;
    timer.dwUser = dwUser;
    timer.pTimer->setSingleShot(eKind == TimerKind::OneShot);
    timer.pTimer->start(static_cast<int>(uDelayMs));
    return timer.uId;
}

void CQtEventLoop::KillTimer(TimerId uTimerId) {
    if (uTimerId == NO_TIMER) {
        return;
    }
    for (const std::unique_ptr<CTimer>& pTimerEntry : m_vecTimers) {
        if (pTimerEntry->uId == uTimerId) {
            pTimerEntry->pTimer->stop();
            pTimerEntry->uId = NO_TIMER;
            return;
        }
    }
}

void CQtEventLoop::OnTimeout(CTimer& timer) {
    // A timeout that Qt had already queued for a timer killed since then is dropped here.
    const TimerId uTimerId = timer.uId;
    if (uTimerId == NO_TIMER) {
        return;
    }
    const TimerProc pfnProc = timer.pfnProc;
    const std::uintptr_t dwUser = timer.dwUser;
    if (timer.eKind == TimerKind::OneShot) {
        timer.uId = NO_TIMER;
    }
    pfnProc(uTimerId, dwUser);
}

bool CQtEventLoop::WatchSocket(int hSocket, ISocketOwner* pOwner) {
    if (hSocket < 0) {
        return false;
    }
    UnwatchSocket(hSocket);
    if (pOwner == nullptr) {
        return true;
    }
    auto* pNotifier = new QSocketNotifier(hSocket, QSocketNotifier::Read, &m_context);
    const std::uint64_t uSerial = ++m_uLastWatchSerial;
    QObject::connect(pNotifier, &QSocketNotifier::activated, &m_context,
                     [this, hSocket, uSerial] { OnReadable(hSocket, uSerial); });
    m_mapWatches[hSocket] = CWatch{pNotifier, pOwner, uSerial};
    return true;
}

void CQtEventLoop::UnwatchSocket(int hSocket) {
    const auto it = m_mapWatches.find(hSocket);
    if (it == m_mapWatches.end()) {
        return;
    }
    it->second.pNotifier->setEnabled(false);
    it->second.pNotifier->deleteLater();
    m_mapWatches.erase(it);
}

void CQtEventLoop::OnReadable(int hSocket, std::uint64_t uSerial) {
    // The serial tells a notification of the current watch from a late one of an earlier socket
    // that had the same number.
    const auto it = m_mapWatches.find(hSocket);
    if (it == m_mapWatches.end() || it->second.uSerial != uSerial) {
        return;
    }
    it->second.pOwner->OnTftpSocket(MakeSocketParam(FD_READ, 0));
}
