#include "platform/poll_event_loop.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

namespace {

// Room for the timers and watches of a few sessions and their peers, so that setting a timer or
// watching a socket does not allocate.
constexpr std::size_t RESERVED_TIMERS = 32;
constexpr std::size_t RESERVED_WATCHES = 16;

// In virtual time, how long a quiet loop still listens before the clock jumps: a datagram just
// sent over loopback may not have reached its socket yet.
constexpr int VIRTUAL_SETTLE_MS = 1;

constexpr std::uint64_t NEVER = UINT64_MAX;

// The serial of the wake pipe's entry among the polled descriptors; watches count from 1.
constexpr std::uint64_t WAKE_SERIAL = 0;

}  // namespace

CPollEventLoop::CPollEventLoop(Clock eClock)
    : m_eClock(eClock), m_tStart(std::chrono::steady_clock::now()) {
    m_vecTimers.reserve(RESERVED_TIMERS);
    m_vecWatches.reserve(RESERVED_WATCHES);
    m_poll.Reserve(RESERVED_WATCHES);
    m_vecPollSerials.reserve(RESERVED_WATCHES);
}

CPollEventLoop::~CPollEventLoop() = default;

std::uint64_t CPollEventLoop::NowMs() const {
    if (m_eClock == Clock::Virtual) {
        return m_uVirtualNowMs;
    }
    const auto elapsed = std::chrono::steady_clock::now() - m_tStart;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void CPollEventLoop::AdvanceVirtualTime(std::uint64_t uMs) {
    if (m_eClock == Clock::Virtual) {
        m_uVirtualNowMs += uMs;
    }
}

TimerId CPollEventLoop::SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) {
    const TimerId uId = ++m_uLastTimerId;
    // A period of 0 would fire forever without letting the loop go on.
    const std::uint32_t uPeriodMs = eKind == TimerKind::Periodic ? std::max(uDelayMs, 1U) : 0;
    m_vecTimers.push_back({uId, NowMs() + uDelayMs, uPeriodMs, std::move(fnProc)});
    return uId;
}

void CPollEventLoop::KillTimer(TimerId uTimerId) {
    const auto it = std::find_if(m_vecTimers.begin(), m_vecTimers.end(),
                                 [uTimerId](const CTimer& timer) { return timer.uId == uTimerId; });
    if (it != m_vecTimers.end()) {
        m_vecTimers.erase(it);
    }
}

bool CPollEventLoop::WatchSocket(SocketHandle hSocket, ISocketOwner* pOwner) {
    if (hSocket < 0) {
        return false;
    }
    UnwatchSocket(hSocket);
    if (pOwner != nullptr) {
        m_vecWatches.push_back({hSocket, pOwner, ++m_uLastWatchSerial});
    }
    return true;
}

void CPollEventLoop::UnwatchSocket(SocketHandle hSocket) {
    const auto it =
        std::find_if(m_vecWatches.begin(), m_vecWatches.end(),
                     [hSocket](const CWatch& watch) { return watch.hSocket == hSocket; });
    if (it != m_vecWatches.end()) {
        m_vecWatches.erase(it);
    }
}

WakeId CPollEventLoop::AddWake(WakeProc fnProc, std::error_code& error) {
    if (!m_wakePipe.IsOpen() && !m_wakePipe.Open(error)) {
        return NO_WAKE;
    }
    const WakeId uWakeId = m_wakes.Add(std::move(fnProc));
    if (uWakeId == NO_WAKE) {
        error = std::make_error_code(std::errc::no_buffer_space);
    }
    return uWakeId;
}

// The pipe goes with the last wake, so that a loop that nobody wakes holds no descriptor for it.
void CPollEventLoop::RemoveWake(WakeId uWakeId) {
    m_wakes.Remove(uWakeId);
    if (m_wakes.IsEmpty()) {
        m_wakePipe.Close();
    }
}

void CPollEventLoop::Wake(WakeId uWakeId) {
    m_wakes.Ask(uWakeId);
    m_wakePipe.Signal();
}

void CPollEventLoop::ExpectWake(WakeId uWakeId) {
    m_wakes.Expect(uWakeId);
}

bool CPollEventLoop::HasWatchers() const {
    return !m_vecWatches.empty() || !m_wakes.IsEmpty();
}

bool CPollEventLoop::RunUntil(const std::function<bool()>& fnDone, std::uint64_t uLimitMs) {
    const std::uint64_t uStartMs = NowMs();
    const std::uint64_t uEndMs = uLimitMs > NEVER - uStartMs ? NEVER : uStartMs + uLimitMs;
    m_nPollError = 0;
    while (!fnDone() && m_nPollError == 0) {
        if (m_wakes.RunAsked() || FireDueTimer()) {
            continue;
        }
        if (m_vecTimers.empty() && !HasWatchers()) {
            break;
        }
        if (NowMs() >= uEndMs) {
            // Whatever is ready at the limit is still done, so that a run of 0 ms takes in what
            // has arrived without waiting for more.
            if (PollSockets(0) == 0) {
                break;
            }
            DeliverReadySockets();
            continue;
        }
        if (!WaitForWork(uEndMs)) {
            break;
        }
    }
    return fnDone();
}

// Equal deadlines fire in the order the timers were set, which is the order of their ids.
CPollEventLoop::CTimer* CPollEventLoop::NextTimer() {
    const auto it = std::min_element(
        m_vecTimers.begin(), m_vecTimers.end(), [](const CTimer& a, const CTimer& b) {
            return a.uDeadlineMs != b.uDeadlineMs ? a.uDeadlineMs < b.uDeadlineMs : a.uId < b.uId;
        });
    return it == m_vecTimers.end() ? nullptr : &*it;
}

// The timer is re-armed or removed before its callback runs, so the callback may kill it, set
// others or destroy whatever owns it. The callback that runs is the timer's own (a one-shot
// timer's) or a copy of it (a periodic one's), never the one in the table, which those changes may
// move or destroy.
bool CPollEventLoop::FireDueTimer() {
    CTimer* pNext = NextTimer();
    if (pNext == nullptr || pNext->uDeadlineMs > NowMs()) {
        return false;
    }
    TimerProc fnProc;
    if (pNext->uPeriodMs != 0) {
        pNext->uDeadlineMs += pNext->uPeriodMs;
        fnProc = pNext->fnProc;
    } else {
        fnProc = std::move(pNext->fnProc);
        KillTimer(pNext->uId);
    }
    fnProc();
    return true;
}

int CPollEventLoop::PollSockets(int nTimeoutMs) {
    m_poll.Clear();
    m_vecPollSerials.clear();
    if (m_wakePipe.IsOpen()) {
        m_poll.Add(m_wakePipe.ReadHandle());
        m_vecPollSerials.push_back(WAKE_SERIAL);
    }
    for (const CWatch& watch : m_vecWatches) {
        m_poll.Add(watch.hSocket);
        m_vecPollSerials.push_back(watch.uSerial);
    }
    int nError = 0;
    const int nReady = m_poll.Wait(nTimeoutMs, nError);
    if (nReady < 0) {
        m_nPollError = nError == EINTR ? 0 : nError;
        return 0;
    }
    return nReady;
}

// A callback may unwatch any socket, close it and watch a new one under the same number; a
// readiness seen by the poll reaches only the watch that was asked about.
void CPollEventLoop::DeliverReadySockets() {
    const std::size_t uCount = m_vecPollSerials.size();
    for (std::size_t i = 0; i < uCount; ++i) {
        const CSocketPoll::Readiness eReadiness = m_poll.ReadinessOf(i);
        if (eReadiness == CSocketPoll::Readiness::Quiet) {
            continue;
        }
        const std::uint64_t uSerial = m_vecPollSerials[i];
        if (uSerial == WAKE_SERIAL) {
            // What was asked for runs at the top of the next turn; the bytes only woke the poll.
            m_wakePipe.Drain();
            continue;
        }
        const auto it =
            std::find_if(m_vecWatches.begin(), m_vecWatches.end(),
                         [uSerial](const CWatch& watch) { return watch.uSerial == uSerial; });
        if (it == m_vecWatches.end()) {
            continue;
        }
        if (eReadiness == CSocketPoll::Readiness::Invalid) {
            // Closed without being unwatched: it would be reported ready forever.
            m_vecWatches.erase(it);
            continue;
        }
        it->pOwner->OnSocketReadable();
    }
}

// Waits for a socket, the next timer or the end of the run. Returns false when nothing can
// happen any more.
bool CPollEventLoop::WaitForWork(std::uint64_t uEndMs) {
    const CTimer* pNext = NextTimer();
    const std::uint64_t uWakeMs = std::min(pNext == nullptr ? NEVER : pNext->uDeadlineMs, uEndMs);
    if (m_eClock == Clock::Real) {
        const std::uint64_t uNowMs = NowMs();
        const int nTimeoutMs = uWakeMs == NEVER
                                   ? -1
                                   : static_cast<int>(std::min<std::uint64_t>(
                                         uWakeMs - std::min(uWakeMs, uNowMs), INT_MAX));
        if (PollSockets(nTimeoutMs) > 0) {
            DeliverReadySockets();
        }
        return true;
    }
    const int nSettleMs = m_wakes.AnyExpected() ? -1 : VIRTUAL_SETTLE_MS;
    if (PollSockets(0) > 0 || (HasWatchers() && PollSockets(nSettleMs) > 0)) {
        DeliverReadySockets();
        return true;
    }
    if (uWakeMs == NEVER) {
        return false;
    }
    m_uVirtualNowMs = std::max(m_uVirtualNowMs, uWakeMs);
    return true;
}
