#pragma once

#include <csignal>
#include <functional>

#include "platform/event_loop.h"

// Ctrl-C (SIGINT) and SIGTERM heard on the loop's thread. The handler does nothing but set a flag
// and write a byte to a pipe that the loop watches, so that what an interruption sets off runs
// from the loop like any other event, never inside the handler; work that runs to its end before
// the loop turns asks the flag instead. The handlers that were there before come back when the
// watch goes. One watch at a time.
class CInterruptWatch final : public ISocketOwner {
public:
    CInterruptWatch(IEventLoop& loop, std::function<void()> fnOnInterrupt);
    ~CInterruptWatch();
    CInterruptWatch(const CInterruptWatch&) = delete;
    CInterruptWatch& operator=(const CInterruptWatch&) = delete;

    void OnTftpSocket(std::uint32_t lParam) override;

    // true once SIGINT or SIGTERM came while this watch lived.
    static bool Heard();

private:
    IEventLoop& m_loop;
    std::function<void()> m_fnOnInterrupt;
    int m_hRead = -1;
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};
