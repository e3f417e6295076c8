/*
 * Runs the shared event-loop contract tests on CWin32EventLoop, the driver's Run pumping the
 * thread's messages because the loop's callbacks are delivered through them.
 */
#include <cstdint>
#include <functional>

#include "app/win32/win32_event_loop.h"
#include "tests/app/win32_message_pump.h"
#include "tests/support/event_loop_contract.h"

namespace {

class CWin32LoopDriver {
public:
    IEventLoop& Loop() { return m_loop; }
    bool Run(const std::function<bool()>& fnDone, std::uint32_t uMaxMs) {
        return PumpMessagesUntil(fnDone, static_cast<int>(uMaxMs));
    }

private:
    CWin32EventLoop m_loop;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, EventLoopContractTest, CWin32LoopDriver);

}  // namespace
