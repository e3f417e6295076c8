/*
 * Turns Qt timer and socket signals into the callbacks of IEventLoop. Timers live in reusable
 * slots and sockets in a map keyed by descriptor. Since Qt may deliver a signal after its timer or
 * watch has gone, OnTimeout and OnReadable first check that the slot or watch is still current and
 * only then call out.
 */
#include "app/qt_event_loop.h"

#include <QSocketNotifier>
#include <QTimer>

CQtEventLoop::CQtEventLoop() = default;

CQtEventLoop::~CQtEventLoop() = default;

CQtEventLoop::CTimerSlot& CQtEventLoop::FreeTimerSlot() {
    for (const std::unique_ptr<CTimerSlot>& pSlot : m_vecTimerSlots) {
        if (pSlot->m_uTimerId == NO_TIMER) {
            return *pSlot;
        }
    }
    auto pSlot = std::make_unique<CTimerSlot>();
    pSlot->m_pTimer = std::make_unique<QTimer>();
    pSlot->m_pTimer->setTimerType(Qt::PreciseTimer);
    // The connection keeps this raw pointer. It stays valid as the vector grows because each slot
    // is allocated on its own and is not removed while the loop lives.
    CTimerSlot* pRawSlot = pSlot.get();
    QObject::connect(pSlot->m_pTimer.get(), &QTimer::timeout, &m_context,
                     [this, pRawSlot] { OnTimeout(*pRawSlot); });
    m_vecTimerSlots.push_back(std::move(pSlot));
    return *pRawSlot;
}

TimerId CQtEventLoop::SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc pfnProc,
                               std::uintptr_t dwUser) {
    CTimerSlot& slot = FreeTimerSlot();
    // Each arming gets a new ID even in a reused slot. If timer 7 is killed and its slot becomes
    // timer 8, a late KillTimer(7) finds no match and leaves 8 running.
    slot.m_uTimerId = ++m_uLastTimerId;
    slot.m_eKind = eKind;
    slot.m_pfnProc = pfnProc;
    slot.m_dwUser = dwUser;
    slot.m_pTimer->setSingleShot(eKind == TimerKind::OneShot);
    slot.m_pTimer->start(static_cast<int>(uDelayMs));
    return slot.m_uTimerId;
}

void CQtEventLoop::KillTimer(TimerId uTimerId) {
    if (uTimerId == NO_TIMER) {
        return;
    }
    for (const std::unique_ptr<CTimerSlot>& pSlot : m_vecTimerSlots) {
        if (pSlot->m_uTimerId == uTimerId) {
            pSlot->m_pTimer->stop();
            pSlot->m_uTimerId = NO_TIMER;
            return;
        }
    }
}

void CQtEventLoop::OnTimeout(CTimerSlot& slot) {
    // A timeout that Qt had already queued for a timer killed since then is dropped here.
    const TimerId uTimerId = slot.m_uTimerId;
    if (uTimerId == NO_TIMER) {
        return;
    }
    // The callback may arm a new timer that reuses this slot, so its values are copied first. A
    // one-shot slot is freed before the call for the same reason.
    const TimerProc pfnProc = slot.m_pfnProc;
    const std::uintptr_t dwUser = slot.m_dwUser;
    if (slot.m_eKind == TimerKind::OneShot) {
        slot.m_uTimerId = NO_TIMER;
    }
    pfnProc(uTimerId, dwUser);
}

bool CQtEventLoop::WatchSocket(int hSocket, ISocketOwner* pOwner) {
    if (hSocket < 0) {
        return false;
    }
    // Watching a socket again replaces its earlier watch, and a null owner simply ends it.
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
    // Disabling stops further signals at once, while deletion waits for the event loop.
    it->second.m_pNotifier->setEnabled(false);
    it->second.m_pNotifier->deleteLater();
    m_mapWatches.erase(it);
}

void CQtEventLoop::OnReadable(int hSocket, std::uint64_t uSerial) {
    // The serial tells a notification of the current watch from a late one of an earlier socket
    // that had the same number.
    const auto it = m_mapWatches.find(hSocket);
    if (it == m_mapWatches.end() || it->second.m_uSerial != uSerial) {
        return;
    }
    it->second.m_pOwner->OnTftpSocket(MakeSocketParam(FD_READ, 0));
}
