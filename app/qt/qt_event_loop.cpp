#include "app/qt/qt_event_loop.h"

#include <QSocketNotifier>
#include <QTimer>

#include <utility>

CQtEventLoop::CQtEventLoop() {
    m_clock.start();
}

CQtEventLoop::~CQtEventLoop() = default;

CQtEventLoop::CTimer& CQtEventLoop::FreeTimer() {
    if (!m_vecFree.empty()) {
        CTimer* pFree = m_vecFree.back();
        m_vecFree.pop_back();
        return *pFree;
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

void CQtEventLoop::Release(CTimer& timer) {
    m_mapArmed.erase(timer.uId);
    timer.uId = NO_TIMER;
    m_vecFree.push_back(&timer);
}

TimerId CQtEventLoop::SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) {
    CTimer& timer = FreeTimer();
    timer.uId = ++m_uLastTimerId;
    timer.eKind = eKind;
    timer.fnProc = std::move(fnProc);
    timer.pTimer->setSingleShot(eKind == TimerKind::OneShot);
    timer.pTimer->start(static_cast<int>(uDelayMs));
    m_mapArmed.emplace(timer.uId, &timer);
    return timer.uId;
}

void CQtEventLoop::KillTimer(TimerId uTimerId) {
    const auto it = m_mapArmed.find(uTimerId);
    if (it == m_mapArmed.end()) {
        return;
    }
    CTimer& timer = *it->second;
    timer.pTimer->stop();
    Release(timer);
}

// The callback runs from here, not from the entry, which a new timer set from inside it may
// take over.
void CQtEventLoop::OnTimeout(CTimer& timer) {
    // A timeout that Qt had already queued for a timer killed since then is dropped here.
    if (timer.uId == NO_TIMER) {
        return;
    }
    TimerProc fnProc;
    if (timer.eKind == TimerKind::OneShot) {
        fnProc = std::move(timer.fnProc);
        Release(timer);
    } else {
        fnProc = timer.fnProc;
    }
    fnProc();
}

bool CQtEventLoop::WatchSocket(SocketHandle hSocket, ISocketOwner* pOwner) {
    if (hSocket == INVALID_SOCKET_HANDLE) {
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

void CQtEventLoop::UnwatchSocket(SocketHandle hSocket) {
    const auto it = m_mapWatches.find(hSocket);
    if (it == m_mapWatches.end()) {
        return;
    }
    it->second.pNotifier->setEnabled(false);
    it->second.pNotifier->deleteLater();
    m_mapWatches.erase(it);
}

void CQtEventLoop::OnReadable(SocketHandle hSocket, std::uint64_t uSerial) {
    // The serial tells a notification of the current watch from a late one of an earlier socket
    // that had the same number.
    const auto it = m_mapWatches.find(hSocket);
    if (it == m_mapWatches.end() || it->second.uSerial != uSerial) {
        return;
    }
    it->second.pOwner->OnSocketReadable();
}

std::uint64_t CQtEventLoop::NowMs() const {
    return static_cast<std::uint64_t>(m_clock.elapsed());
}

WakeId CQtEventLoop::AddWake(WakeProc fnProc, std::error_code& error) {
    if (!m_wakePipe.IsOpen()) {
        if (!m_wakePipe.Open(error)) {
            return NO_WAKE;
        }
        m_pWakeNotifier =
            std::make_unique<QSocketNotifier>(m_wakePipe.ReadHandle(), QSocketNotifier::Read);
        QObject::connect(m_pWakeNotifier.get(), &QSocketNotifier::activated, &m_context,
                         [this] { OnWakePipe(); });
    }
    const WakeId uWakeId = m_wakes.Add(std::move(fnProc));
    if (uWakeId == NO_WAKE) {
        error = std::make_error_code(std::errc::no_buffer_space);
    }
    return uWakeId;
}

// The pipe stays open once made: its notifier may be inside its own signal when the last wake
// goes.
void CQtEventLoop::RemoveWake(WakeId uWakeId) {
    m_wakes.Remove(uWakeId);
}

void CQtEventLoop::Wake(WakeId uWakeId) {
    m_wakes.Ask(uWakeId);
    m_wakePipe.Signal();
}

void CQtEventLoop::OnWakePipe() {
    m_wakePipe.Drain();
    m_wakes.RunAsked();
}
