/*
 * Runs the event loop contract shared by all loops over CQtEventLoop, with QTest::qWaitFor
 * processing Qt's events until a condition holds.
 */
#include <QTest>

#include "app/qt/qt_event_loop.h"
#include "tests/support/event_loop_contract.h"

namespace {

class CQtLoopDriver {
public:
    IEventLoop& Loop() { return m_loop; }
    bool Run(const std::function<bool()>& fnDone, std::uint32_t uMaxMs) {
        return QTest::qWaitFor(fnDone, static_cast<int>(uMaxMs));
    }

private:
    CQtEventLoop m_loop;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, EventLoopContractTest, CQtLoopDriver);

}  // namespace
