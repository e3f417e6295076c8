#include "platform/interrupt_watch.h"

#include <atomic>
#include <thread>
#include <utility>

#include "platform/interrupt_handlers.h"

namespace {

// What a handler wakes. Set before the handlers are added and cleared after they are removed, so
// that a handler never sees a loop that is going.
std::atomic<IEventLoop*> pInterruptLoop{nullptr};
std::atomic<WakeId> uInterruptWake{NO_WAKE};

// Set inside a handler, so it must never take a lock.
std::atomic<bool> bInterruptHeard{false};

// The handlers between their look at the loop and the end of their wake: a handler may run on a
// thread other than the loop's (a signal goes to any thread of the process, a console's event to a
// thread of its own), so the watch waits for them before its loop may go.
std::atomic<int> nHandlersWaking{0};

static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<IEventLoop*>::is_always_lock_free);
static_assert(std::atomic<WakeId>::is_always_lock_free);

}  // namespace

void HearInterrupt() {
    bInterruptHeard.store(true);
    ++nHandlersWaking;
    IEventLoop* pLoop = pInterruptLoop.load();
    if (pLoop != nullptr) {
        pLoop->Wake(uInterruptWake.load());
    }
    --nHandlersWaking;
}

CInterruptWatch::CInterruptWatch(IEventLoop& loop, std::function<void()> fnOnInterrupt)
    : m_loop(loop), m_fnOnInterrupt(std::move(fnOnInterrupt)) {
    bInterruptHeard.store(false);
    std::error_code error;
    m_uWake = m_loop.AddWake([this] { m_fnOnInterrupt(); }, error);
    if (m_uWake == NO_WAKE) {
        return;
    }
    uInterruptWake.store(m_uWake);
    pInterruptLoop.store(&m_loop);
    AddInterruptHandlers();
}

CInterruptWatch::~CInterruptWatch() {
    if (m_uWake == NO_WAKE) {
        return;
    }
    RemoveInterruptHandlers();
    pInterruptLoop.store(nullptr);
    while (nHandlersWaking.load() != 0) {
        std::this_thread::yield();
    }
    uInterruptWake.store(NO_WAKE);
    m_loop.RemoveWake(m_uWake);
}

bool CInterruptWatch::Heard() {
    return bInterruptHeard.load();
}
