#include "tests/fuzz/manual_event_loop.h"

#include <algorithm>
#include <utility>

TimerId CManualEventLoop::SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) {
    const TimerId uId = ++m_uLastTimerId;
    // A period of 0 would keep the clock from ever passing the timer.
    const std::uint32_t uPeriodMs = eKind == TimerKind::Periodic ? std::max(uDelayMs, 1U) : 0;
    m_vecTimers.push_back({uId, m_uNowMs + uDelayMs, uPeriodMs, std::move(fnProc)});
    return uId;
}

void CManualEventLoop::KillTimer(TimerId uTimerId) {
    std::erase_if(m_vecTimers, [uTimerId](const CTimer& timer) { return timer.uId == uTimerId; });
}

bool CManualEventLoop::WatchSocket(SocketHandle hSocket, ISocketOwner* pOwner) {
    if (bFailWatch || hSocket < 0) {
        return false;
    }
    UnwatchSocket(hSocket);
    if (pOwner != nullptr) {
        m_vecWatches.push_back({hSocket, pOwner});
    }
    return true;
}

void CManualEventLoop::UnwatchSocket(SocketHandle hSocket) {
    std::erase_if(m_vecWatches,
                  [hSocket](const CWatch& watch) { return watch.hSocket == hSocket; });
}

WakeId CManualEventLoop::AddWake(WakeProc fnProc, std::error_code& error) {
    const WakeId uWakeId = m_wakes.Add(std::move(fnProc));
    if (uWakeId == NO_WAKE) {
        error = std::make_error_code(std::errc::no_buffer_space);
    }
    return uWakeId;
}

bool CManualEventLoop::IsWatched(SocketHandle hSocket) const {
    return std::any_of(m_vecWatches.begin(), m_vecWatches.end(),
                       [hSocket](const CWatch& watch) { return watch.hSocket == hSocket; });
}

// Equal deadlines fire in the order the timers were set; the timer is re-armed or removed before
// its callback runs, which may kill or set timers: the callback runs from here, not from the table.
bool CManualEventLoop::FireNextTimer() {
    m_wakes.RunAsked();
    const auto it = std::min_element(
        m_vecTimers.begin(), m_vecTimers.end(), [](const CTimer& a, const CTimer& b) {
            return a.uDeadlineMs != b.uDeadlineMs ? a.uDeadlineMs < b.uDeadlineMs : a.uId < b.uId;
        });
    if (it == m_vecTimers.end()) {
        return false;
    }
    m_uNowMs = it->uDeadlineMs;
    TimerProc fnProc;
    if (it->uPeriodMs != 0) {
        it->uDeadlineMs += it->uPeriodMs;
        fnProc = it->fnProc;
    } else {
        fnProc = std::move(it->fnProc);
        m_vecTimers.erase(it);
    }
    fnProc();
    return true;
}

// The owner may unwatch or watch sockets while it is notified, so it works on a copy.
void CManualEventLoop::NotifyWatchers() {
    m_wakes.RunAsked();
    const std::vector<CWatch> vecWatches = m_vecWatches;
    for (const CWatch& watch : vecWatches) {
        if (IsWatched(watch.hSocket)) {
            watch.pOwner->OnSocketReadable();
        }
    }
}
