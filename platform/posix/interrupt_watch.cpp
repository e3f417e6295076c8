#include "platform/interrupt_watch.h"

#include <csignal>

#include <atomic>
#include <utility>

namespace {

// What the handler wakes. Set before the handlers are installed and cleared after they are
// removed, so the handler never sees a loop that is going.
std::atomic<IEventLoop*> pInterruptLoop{nullptr};
std::atomic<WakeId> uInterruptWake{NO_WAKE};

// Set inside the handler, so it must never take a lock.
std::atomic<bool> bInterruptHeard{false};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<IEventLoop*>::is_always_lock_free);
static_assert(std::atomic<WakeId>::is_always_lock_free);

// The handlers that were there before the watch, put back when it goes; one watch at a time.
struct sigaction oldInt {};
struct sigaction oldTerm {};

void OnSignal(int /*nSignal*/) {
    bInterruptHeard.store(true);
    IEventLoop* pLoop = pInterruptLoop.load();
    if (pLoop != nullptr) {
        pLoop->Wake(uInterruptWake.load());
    }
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
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);
}

CInterruptWatch::~CInterruptWatch() {
    if (m_uWake == NO_WAKE) {
        return;
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    pInterruptLoop.store(nullptr);
    uInterruptWake.store(NO_WAKE);
    m_loop.RemoveWake(m_uWake);
}

void CInterruptWatch::WakeProc(std::uintptr_t dwUser) {
    reinterpret_cast<CInterruptWatch*>(dwUser)->m_fnOnInterrupt();
}

bool CInterruptWatch::Heard() {
    return bInterruptHeard.load();
}
