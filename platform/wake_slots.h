#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/event_loop.h"

// The wakes of one event loop: what each calls, and whether it was asked for. Asking is a store to
// lock-free atomics and nothing else, so that another thread or a signal handler may do it while
// the loop's thread adds, removes or runs wakes. The table has a fixed size for the same reason:
// an asker never meets memory that is being moved.
class CWakeSlots {
public:
    // Enough for every part of a program that is woken from outside: a resolver, an interrupt
    // watch and a fleet.
    static constexpr std::size_t CAPACITY = 16;

    // On the loop's thread. NO_WAKE when every slot is taken.
    WakeId Add(WakeProc fnProc);
    void Remove(WakeId uWakeId);

    // From anywhere; async-signal-safe.
    void Ask(WakeId uWakeId);

    // On the loop's thread: work elsewhere will ask for uWakeId; the next run of its proc, or its
    // removal, ends the expectation.
    void Expect(WakeId uWakeId);
    bool AnyExpected() const { return m_uExpected != 0; }

    // On the loop's thread: calls every proc asked for since the last time, each once. A proc may
    // add or remove wakes, its own too. Returns whether any ran.
    bool RunAsked();

    bool IsEmpty() const { return m_uCount == 0; }

private:
    struct CSlot {
        std::atomic<bool> bAsked{false};
        WakeProc fnProc;         // empty while the slot is free
        bool bExpected = false;  // touched on the loop's thread only
    };
    static_assert(std::atomic<bool>::is_always_lock_free);

    void EndExpectation(CSlot& slot);

    std::array<CSlot, CAPACITY> m_aSlots;
    std::atomic<bool> m_bAnyAsked{false};
    std::size_t m_uCount = 0;
    std::size_t m_uExpected = 0;
};
