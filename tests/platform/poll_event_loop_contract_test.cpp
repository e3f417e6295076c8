/*
 * Runs the shared event loop contract suite against CPollEventLoop on its virtual and its real
 * clock, through a driver that hands the suite a loop and a way to run it.
 */
#include "platform/poll_event_loop.h"
#include "tests/support/event_loop_contract.h"

namespace {

template <CPollEventLoop::Clock eClock>
class CPollLoopDriver {
public:
    IEventLoop& Loop() { return m_loop; }
    bool Run(const std::function<bool()>& fnDone, std::uint32_t uMaxMs) {
        return m_loop.RunUntil(fnDone, uMaxMs);
    }

private:
    CPollEventLoop m_loop{eClock};
};

using PollLoops = ::testing::Types<CPollLoopDriver<CPollEventLoop::Clock::Virtual>,
                                   CPollLoopDriver<CPollEventLoop::Clock::Real>>;
INSTANTIATE_TYPED_TEST_SUITE_P(Poll, EventLoopContractTest, PollLoops);

}  // namespace
