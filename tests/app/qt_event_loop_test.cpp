#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <vector>

#include "app/qt_event_loop.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/socket_log.h"

namespace {

constexpr int WAIT_MS = 5000;

// Records the expiries of the timers that point at it; an optional action runs inside each.
struct CTimerLog {
    std::vector<TimerId> vecFired;
    std::function<void(TimerId)> fnAction;

    static void Proc(TimerId uTimerId, std::uintptr_t dwUser) {
        auto* pLog = reinterpret_cast<CTimerLog*>(dwUser);
        pLog->vecFired.push_back(uTimerId);
        if (pLog->fnAction) {
            pLog->fnAction(uTimerId);
        }
    }
    std::uintptr_t User() { return reinterpret_cast<std::uintptr_t>(this); }
    int Count(TimerId uTimerId) const {
        return static_cast<int>(std::count(vecFired.begin(), vecFired.end(), uTimerId));
    }
};

TEST(QtEventLoopTest, OneShotTimerFiresOnce) {
    CQtEventLoop loop;
    CTimerLog log;
    const TimerId uTimer = loop.SetTimer(10, TimerKind::OneShot, CTimerLog::Proc, log.User());
    EXPECT_NE(uTimer, NO_TIMER);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.vecFired.empty(); }, WAIT_MS));
    QTest::qWait(60);
    EXPECT_EQ(log.vecFired, std::vector<TimerId>{uTimer});
}

TEST(QtEventLoopTest, PeriodicTimerKilledInsideItsCallbackNeverFiresAgain) {
    CQtEventLoop loop;
    CTimerLog log;
    TimerId uTimer = NO_TIMER;
    log.fnAction = [&](TimerId uFired) {
        if (log.Count(uFired) == 3) {
            loop.KillTimer(uFired);
        }
    };
    uTimer = loop.SetTimer(5, TimerKind::Periodic, CTimerLog::Proc, log.User());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Count(uTimer) == 3; }, WAIT_MS));
    QTest::qWait(60);
    EXPECT_EQ(log.Count(uTimer), 3);
}

TEST(QtEventLoopTest, TimerKilledByAnotherCallbackDueAtTheSameTimeNeverFires) {
    CQtEventLoop loop;
    CTimerLog first;
    CTimerLog second;
    TimerId uSecond = NO_TIMER;
    first.fnAction = [&](TimerId) { loop.KillTimer(uSecond); };
    loop.SetTimer(20, TimerKind::OneShot, CTimerLog::Proc, first.User());
    uSecond = loop.SetTimer(20, TimerKind::OneShot, CTimerLog::Proc, second.User());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.vecFired.empty(); }, WAIT_MS));
    QTest::qWait(60);
    EXPECT_TRUE(second.vecFired.empty());
}

TEST(QtEventLoopTest, KillingAnExpiredOrUnknownIdLeavesNewerTimersAlone) {
    CQtEventLoop loop;
    CTimerLog log;
    const TimerId uExpired = loop.SetTimer(1, TimerKind::OneShot, CTimerLog::Proc, log.User());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Count(uExpired) == 1; }, WAIT_MS));
    // The expired timer's QTimer now serves the next timer; killing the old id must not touch it.
    const TimerId uNext = loop.SetTimer(10, TimerKind::OneShot, CTimerLog::Proc, log.User());
    EXPECT_NE(uNext, uExpired);
    loop.KillTimer(uExpired);
    loop.KillTimer(NO_TIMER);
    loop.KillTimer(uNext + 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Count(uNext) == 1; }, WAIT_MS));
}

TEST(QtEventLoopTest, TimerIdsAreNeverHandedOutTwice) {
    CQtEventLoop loop;
    CTimerLog log;
    std::vector<TimerId> vecIds;
    for (int i = 0; i < 20; ++i) {
        const TimerId uTimer = loop.SetTimer(1000, TimerKind::OneShot, CTimerLog::Proc, log.User());
        EXPECT_EQ(std::count(vecIds.begin(), vecIds.end(), uTimer), 0);
        vecIds.push_back(uTimer);
        loop.KillTimer(uTimer);
    }
}

TEST(QtEventLoopTest, CallbackMaySetANewTimer) {
    CQtEventLoop loop;
    CTimerLog log;
    log.fnAction = [&](TimerId) {
        if (log.vecFired.size() < 3) {
            loop.SetTimer(1, TimerKind::OneShot, CTimerLog::Proc, log.User());
        }
    };
    loop.SetTimer(1, TimerKind::OneShot, CTimerLog::Proc, log.User());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.vecFired.size() == 3; }, WAIT_MS));
    QTest::qWait(30);
    EXPECT_EQ(log.vecFired.size(), 3U);
}

TEST(QtEventLoopTest, DestroyedLoopFiresNothing) {
    CTimerLog log;
    {
        CQtEventLoop loop;
        loop.SetTimer(1, TimerKind::Periodic, CTimerLog::Proc, log.User());
    }
    QTest::qWait(30);
    EXPECT_TRUE(log.vecFired.empty());
}

TEST(QtEventLoopTest, ReadableSocketIsReportedAsFdRead) {
    CQtEventLoop loop;
    CLoopbackSocket receiver;
    CSocketLog owner;
    owner.fnAction = [&] { receiver.Drain(); };
    ASSERT_TRUE(loop.WatchSocket(receiver.Handle(), &owner));
    receiver.Poke();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !owner.vecParams.empty(); }, WAIT_MS));
    EXPECT_EQ(owner.vecParams.front(), MakeSocketParam(FD_READ, 0));
    loop.UnwatchSocket(receiver.Handle());
}

TEST(QtEventLoopTest, SocketUnwatchedByAnotherCallbackIsNotReported) {
    CQtEventLoop loop;
    CLoopbackSocket first;
    CLoopbackSocket second;
    CSocketLog firstOwner;
    CSocketLog secondOwner;
    // Whichever of the two is reported first unwatches and closes the other one.
    firstOwner.fnAction = [&] {
        loop.UnwatchSocket(second.Handle());
        second.Close();
        first.Drain();
    };
    secondOwner.fnAction = [&] {
        loop.UnwatchSocket(first.Handle());
        first.Close();
        second.Drain();
    };
    ASSERT_TRUE(loop.WatchSocket(first.Handle(), &firstOwner));
    ASSERT_TRUE(loop.WatchSocket(second.Handle(), &secondOwner));
    first.Poke();
    second.Poke();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !firstOwner.vecParams.empty() || !secondOwner.vecParams.empty(); }, WAIT_MS));
    QTest::qWait(30);
    EXPECT_EQ(firstOwner.vecParams.size() + secondOwner.vecParams.size(), 1U);
}

TEST(QtEventLoopTest, ReusedSocketNumberGetsNoNotificationOfTheOldSocket) {
    CQtEventLoop loop;
    auto pOld = std::make_unique<CLoopbackSocket>();
    std::unique_ptr<CLoopbackSocket> pNew;
    CSocketLog oldOwner;
    CSocketLog newOwner;
    const int hOld = pOld->Handle();
    // The old socket is still readable when it is replaced: its datagram is never read.
    oldOwner.fnAction = [&] {
        loop.UnwatchSocket(hOld);
        pOld.reset();
        pNew = std::make_unique<CLoopbackSocket>();
        loop.WatchSocket(pNew->Handle(), &newOwner);
    };
    ASSERT_TRUE(loop.WatchSocket(hOld, &oldOwner));
    pOld->Poke();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pNew != nullptr; }, WAIT_MS));
    EXPECT_EQ(pNew->Handle(), hOld);
    QTest::qWait(50);
    EXPECT_EQ(oldOwner.vecParams.size(), 1U);
    EXPECT_TRUE(newOwner.vecParams.empty());
    pNew->Poke();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !newOwner.vecParams.empty(); }, WAIT_MS));
    loop.UnwatchSocket(pNew->Handle());
}

TEST(QtEventLoopTest, NullOwnerIsNotWatchedAndInvalidSocketIsRefused) {
    CQtEventLoop loop;
    CLoopbackSocket receiver;
    EXPECT_TRUE(loop.WatchSocket(receiver.Handle(), nullptr));
    receiver.Poke();
    QTest::qWait(30);
    EXPECT_FALSE(loop.WatchSocket(-1, nullptr));
}

}  // namespace
