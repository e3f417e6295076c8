#include "platform/interrupt_watch.h"

#include <windows.h>

#include <atomic>
#include <utility>

namespace {

// What the handler wakes. Set before the handler is added and cleared after it is removed, so the
// handler never sees a loop that is going.
std::atomic<IEventLoop*> pInterruptLoop{nullptr};
std::atomic<WakeId> uInterruptWake{NO_WAKE};
std::atomic<bool> bInterruptHeard{false};
// The handlers between their look at the loop and the end of their wake: the handler runs on a
// thread of its own, so the watch waits for them before its loop may go.
std::atomic<int> nHandlersWaking{0};

// Set while no watch lives. The system ends the process as soon as the handler of a console's
// close returns, so that handler holds on until the watch goes: the loop has then done what the
// interruption set off. The system's own bound on the wait still applies. Made once and kept for
// the life of the process, so that a handler still waiting never meets a closed handle.
HANDLE WatchGoneEvent() {
    static const HANDLE s_hGone = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    return s_hGone;
}

// Runs on a thread that the system starts for the event, never on the loop's thread.
BOOL WINAPI OnConsoleEvent(DWORD dwCtrlType) {
    if (dwCtrlType != CTRL_C_EVENT && dwCtrlType != CTRL_BREAK_EVENT &&
        dwCtrlType != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    bInterruptHeard.store(true);
    ++nHandlersWaking;
    IEventLoop* pLoop = pInterruptLoop.load();
    if (pLoop != nullptr) {
        pLoop->Wake(uInterruptWake.load());
    }
    --nHandlersWaking;
    if (dwCtrlType == CTRL_CLOSE_EVENT) {
        WaitForSingleObject(WatchGoneEvent(), INFINITE);
    }
    return TRUE;
}

}  // namespace

CInterruptWatch::CInterruptWatch(IEventLoop& loop, std::function<void()> fnOnInterrupt)
    : m_loop(loop), m_fnOnInterrupt(std::move(fnOnInterrupt)) {
    bInterruptHeard.store(false);
    std::error_code error;
    m_uWake = m_loop.AddWake(WakeProc, reinterpret_cast<std::uintptr_t>(this), error);
    if (m_uWake == NO_WAKE) {
        return;
    }
    uInterruptWake.store(m_uWake);
    pInterruptLoop.store(&m_loop);
    ResetEvent(WatchGoneEvent());
    // The handlers of a console are called newest first until one takes the event, so the ones
    // that were there before are back as soon as this one is removed.
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

CInterruptWatch::~CInterruptWatch() {
    if (m_uWake == NO_WAKE) {
        return;
    }
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    pInterruptLoop.store(nullptr);
    while (nHandlersWaking.load() != 0) {
        SwitchToThread();
    }
    uInterruptWake.store(NO_WAKE);
    m_loop.RemoveWake(m_uWake);
    SetEvent(WatchGoneEvent());
}

void CInterruptWatch::WakeProc(std::uintptr_t dwUser) {
    reinterpret_cast<CInterruptWatch*>(dwUser)->m_fnOnInterrupt();
}

bool CInterruptWatch::Heard() {
    return bInterruptHeard.load();
}
