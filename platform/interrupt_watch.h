#pragma once

#include <functional>

#include "platform/event_loop.h"

// Ctrl-C (SIGINT) and SIGTERM heard on the loop's thread; on Windows, Ctrl-C, Ctrl-Break and the
// close of the console. The handler does nothing but set a flag and wake the loop, so that what
// an interruption sets off runs from the loop like any other event, never inside the handler;
// work that runs to its end before the loop turns asks the flag instead. The handlers that were
// there before come back when the watch goes. One watch at a time.
class CInterruptWatch final {
public:
    CInterruptWatch(IEventLoop& loop, std::function<void()> fnOnInterrupt);
    ~CInterruptWatch();
    CInterruptWatch(const CInterruptWatch&) = delete;
    CInterruptWatch& operator=(const CInterruptWatch&) = delete;

    // true once one of them came while this watch lived.
    static bool Heard();

private:
    IEventLoop& m_loop;
    std::function<void()> m_fnOnInterrupt;
    WakeId m_uWake = NO_WAKE;
};
