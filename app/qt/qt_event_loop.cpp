#include "app/qt/qt_event_loop.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

CQtEventLoop::CQtEventLoop() : m_pTimer(std::make_unique<QTimer>()) {
    m_clock.start();
    m_pTimer->setTimerType(Qt::PreciseTimer);
    m_pTimer->setSingleShot(true);
    QObject::connect(m_pTimer.get(), &QTimer::timeout, &m_context, [this] { FireDueTimers(); });
}

CQtEventLoop::~CQtEventLoop() = default;

TimerId CQtEventLoop::SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) {
    const TimerId uId = ++m_uLastTimerId;
    // A period of 0 would fire forever without letting the loop go on.
    const std::uint32_t uPeriodMs = eKind == TimerKind::Periodic ? std::max(uDelayMs, 1U) : 0;
    const std::uint64_t uDeadlineMs = NowMs() + uDelayMs;
    m_mapTimers.emplace(uId, CTimer{uDeadlineMs, uPeriodMs, std::move(fnProc)});
    m_setDeadlines.emplace(uDeadlineMs, uId);
    if (m_setDeadlines.begin()->second == uId) {
        ArmQtTimer();
    }
    return uId;
}

// The Qt timer is left as it is: should it come for the timer killed, it finds nothing due and
// is armed for the next.
void CQtEventLoop::KillTimer(TimerId uTimerId) {
    const auto it = m_mapTimers.find(uTimerId);
    if (it == m_mapTimers.end()) {
        return;
    }
    m_setDeadlines.erase({it->second.uDeadlineMs, uTimerId});
    m_mapTimers.erase(it);
}

void CQtEventLoop::ArmQtTimer() {
    if (m_setDeadlines.empty()) {
        m_pTimer->stop();
        return;
    }
    const std::uint64_t uDeadlineMs = m_setDeadlines.begin()->first;
    const std::uint64_t uNowMs = NowMs();
    m_pTimer->start(static_cast<int>(std::min<std::uint64_t>(
        uDeadlineMs - std::min(uDeadlineMs, uNowMs), std::numeric_limits<int>::max())));
}

// Every timer due when the Qt timer came fires, earliest first, each re-armed or removed before
// its callback runs, so the callback may kill it, set others or destroy whatever owns it. The
// callback that runs is the timer's own (a one-shot timer's) or a copy (a periodic one's).
void CQtEventLoop::FireDueTimers() {
    const std::uint64_t uNowMs = NowMs();
    while (!m_setDeadlines.empty() && m_setDeadlines.begin()->first <= uNowMs) {
        const TimerId uId = m_setDeadlines.begin()->second;
        m_setDeadlines.erase(m_setDeadlines.begin());
        const auto it = m_mapTimers.find(uId);
        CTimer& timer = it->second;
        TimerProc fnProc;
        if (timer.uPeriodMs != 0) {
            timer.uDeadlineMs += timer.uPeriodMs;
            m_setDeadlines.emplace(timer.uDeadlineMs, uId);
            fnProc = timer.fnProc;
        } else {
            fnProc = std::move(timer.fnProc);
            m_mapTimers.erase(it);
        }
        fnProc();
    }
    ArmQtTimer();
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
