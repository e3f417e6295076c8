#include <gtest/gtest.h>

#include <QTest>

#include "app/qt/qt_event_loop.h"
#include "tests/support/event_loop_contract.h"

// The rules that every loop keeps are checked in qt_event_loop_contract_test.cpp; these are the
// Qt loop's own.

namespace {

TEST(QtEventLoopTest, DestroyedLoopFiresNothing) {
    CTimerLog log;
    {
        CQtEventLoop loop;
        loop.SetTimer(1, TimerKind::Periodic, [&log] { log.Fire(NO_TIMER); });
    }
    QTest::qWait(30);
    EXPECT_TRUE(log.vecFired.empty());
}

}  // namespace
