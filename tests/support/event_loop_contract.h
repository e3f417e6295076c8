#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/event_loop.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/socket_log.h"

// The rules that every event loop keeps, checked on each loop by one suite. A driver type gives
// the loop under test (Loop()) and a way to run it: Run(fnDone, uMaxMs) delivers until fnDone()
// is true or uMaxMs of the loop's time have passed, and returns fnDone(). The rules speak of order
// and counts only, so that they hold in real time as in virtual time.

inline constexpr std::uint32_t CONTRACT_WAIT_MS = 5000;
// How long a test lets the loop go on to see that nothing more is delivered.
inline constexpr std::uint32_t CONTRACT_SETTLE_MS = 60;

// Records the expiries of the timers that point at it; an optional action runs inside each.
struct CTimerLog {
    std::vector<TimerId> vecFired;
    std::function<void(TimerId)> fnAction;

    void Fire(TimerId uTimerId) {
        vecFired.push_back(uTimerId);
        if (fnAction) {
            fnAction(uTimerId);
        }
    }
    int Count(TimerId uTimerId) const {
        return static_cast<int>(std::count(vecFired.begin(), vecFired.end(), uTimerId));
    }
};

// Records the runs of the wakes that point at it, and whether each came on the loop's own thread
// and outside a signal handler.
struct CWakeLog {
    int nRuns = 0;
    bool bAllOnLoopThread = true;
    bool bAnyInsideHandler = false;
    std::thread::id loopThread = std::this_thread::get_id();

    static inline std::atomic<bool> bInsideHandler{false};

    void Run() {
        ++nRuns;
        bAllOnLoopThread = bAllOnLoopThread && std::this_thread::get_id() == loopThread;
        bAnyInsideHandler = bAnyInsideHandler || bInsideHandler.load();
    }
};

// What the signal handler of a test wakes.
inline std::atomic<IEventLoop*> pSignalledLoop{nullptr};
inline std::atomic<WakeId> uSignalledWake{NO_WAKE};

inline void WakeFromHandler(int /*nSignal*/) {
    CWakeLog::bInsideHandler.store(true);
    pSignalledLoop.load()->Wake(uSignalledWake.load());
    CWakeLog::bInsideHandler.store(false);
}

template <typename TDriver>
class EventLoopContractTest : public ::testing::Test {
protected:
    IEventLoop& Loop() { return m_driver.Loop(); }
    bool RunUntil(const std::function<bool()>& fnDone) {
        return m_driver.Run(fnDone, CONTRACT_WAIT_MS);
    }
    void Settle() {
        m_driver.Run([] { return false; }, CONTRACT_SETTLE_MS);
    }
    WakeId AddWake(CWakeLog& log) {
        std::error_code error;
        const WakeId uWake = Loop().AddWake([&log] { log.Run(); }, error);
        EXPECT_NE(uWake, NO_WAKE) << error.message();
        return uWake;
    }
    // The timer's callback learns its id once SetTimer has returned, which is before any
    // callback can run.
    TimerId Set(CTimerLog& log, std::uint32_t uDelayMs, TimerKind eKind = TimerKind::OneShot) {
        auto pId = std::make_shared<TimerId>(NO_TIMER);
        *pId = Loop().SetTimer(uDelayMs, eKind, [&log, pId] { log.Fire(*pId); });
        return *pId;
    }

    TDriver m_driver;
};

TYPED_TEST_SUITE_P(EventLoopContractTest);

TYPED_TEST_P(EventLoopContractTest, OneShotTimerFiresOnce) {
    CTimerLog log;
    const TimerId uTimer = this->Set(log, 10);
    EXPECT_NE(uTimer, NO_TIMER);
    ASSERT_TRUE(this->RunUntil([&] { return !log.vecFired.empty(); }));
    this->Settle();
    EXPECT_EQ(log.vecFired, std::vector<TimerId>{uTimer});
}

TYPED_TEST_P(EventLoopContractTest, PeriodicTimerKilledInsideItsCallbackNeverFiresAgain) {
    CTimerLog log;
    log.fnAction = [&](TimerId uFired) {
        if (log.Count(uFired) == 3) {
            this->Loop().KillTimer(uFired);
        }
    };
    const TimerId uTimer = this->Set(log, 5, TimerKind::Periodic);
    ASSERT_TRUE(this->RunUntil([&] { return log.Count(uTimer) == 3; }));
    this->Settle();
    EXPECT_EQ(log.Count(uTimer), 3);
}

TYPED_TEST_P(EventLoopContractTest, TimersFireInTheOrderOfTheirDeadlines) {
    CTimerLog log;
    const TimerId uLate = this->Set(log, 40);
    const TimerId uFirst = this->Set(log, 10);
    const TimerId uSecond = this->Set(log, 20);
    ASSERT_TRUE(this->RunUntil([&] { return log.vecFired.size() == 3; }));
    EXPECT_EQ(log.vecFired, std::vector<TimerId>({uFirst, uSecond, uLate}));
}

TYPED_TEST_P(EventLoopContractTest, TimerKilledByAnotherCallbackDueAtTheSameTimeNeverFires) {
    CTimerLog first;
    CTimerLog second;
    TimerId uSecond = NO_TIMER;
    first.fnAction = [&](TimerId) { this->Loop().KillTimer(uSecond); };
    this->Set(first, 20);
    uSecond = this->Set(second, 20);
    ASSERT_TRUE(this->RunUntil([&] { return !first.vecFired.empty(); }));
    this->Settle();
    EXPECT_TRUE(second.vecFired.empty());
}

TYPED_TEST_P(EventLoopContractTest, KillingAnExpiredOrUnknownIdLeavesNewerTimersAlone) {
    CTimerLog log;
    const TimerId uExpired = this->Set(log, 1);
    ASSERT_TRUE(this->RunUntil([&] { return log.Count(uExpired) == 1; }));
    const TimerId uNext = this->Set(log, 10);
    EXPECT_NE(uNext, uExpired);
    this->Loop().KillTimer(uExpired);
    this->Loop().KillTimer(NO_TIMER);
    this->Loop().KillTimer(uNext + 100);
    ASSERT_TRUE(this->RunUntil([&] { return log.Count(uNext) == 1; }));
}

TYPED_TEST_P(EventLoopContractTest, TimerIdsAreNeverHandedOutTwice) {
    CTimerLog log;
    std::vector<TimerId> vecIds;
    for (int i = 0; i < 20; ++i) {
        const TimerId uTimer = this->Set(log, 1000);
        EXPECT_EQ(std::count(vecIds.begin(), vecIds.end(), uTimer), 0);
        vecIds.push_back(uTimer);
        this->Loop().KillTimer(uTimer);
    }
}

TYPED_TEST_P(EventLoopContractTest, CallbackMaySetANewTimer) {
    CTimerLog log;
    log.fnAction = [&](TimerId) {
        if (log.vecFired.size() < 3) {
            this->Set(log, 1);
        }
    };
    this->Set(log, 1);
    ASSERT_TRUE(this->RunUntil([&] { return log.vecFired.size() == 3; }));
    this->Settle();
    EXPECT_EQ(log.vecFired.size(), 3U);
}

TYPED_TEST_P(EventLoopContractTest, DestroyingTheTimersOwnerInsideACallbackIsSafe) {
    struct COwner {
        IEventLoop* pLoop;
        TimerId uA = NO_TIMER;
        TimerId uB = NO_TIMER;
        ~COwner() {
            pLoop->KillTimer(uA);
            pLoop->KillTimer(uB);
        }
    };
    auto pOwner = std::make_unique<COwner>(COwner{&this->Loop()});
    CTimerLog a;
    CTimerLog b;
    a.fnAction = [&](TimerId) { pOwner.reset(); };
    pOwner->uA = this->Set(a, 10, TimerKind::Periodic);
    pOwner->uB = this->Set(b, 10);
    ASSERT_TRUE(this->RunUntil([&] { return !a.vecFired.empty(); }));
    this->Settle();
    EXPECT_EQ(a.vecFired.size(), 1U);
    EXPECT_TRUE(b.vecFired.empty());
}

TYPED_TEST_P(EventLoopContractTest, ReadableSocketIsReportedAsFdReadUntilItIsRead) {
    CLoopbackSocket receiver;
    CSocketLog owner;
    owner.fnAction = [&] { receiver.Drain(); };
    ASSERT_TRUE(this->Loop().WatchSocket(receiver.Handle(), &owner));
    receiver.Poke();
    ASSERT_TRUE(this->RunUntil([&] { return owner.nReadable > 0; }));
    this->Settle();
    EXPECT_EQ(owner.nReadable, 1);
    this->Loop().UnwatchSocket(receiver.Handle());
}

TYPED_TEST_P(EventLoopContractTest, SocketUnwatchedByAnotherCallbackIsNotReported) {
    CLoopbackSocket first;
    CLoopbackSocket second;
    CSocketLog firstOwner;
    CSocketLog secondOwner;
    // Whichever of the two is reported first unwatches and closes the other one.
    firstOwner.fnAction = [&] {
        this->Loop().UnwatchSocket(second.Handle());
        second.Close();
        first.Drain();
    };
    secondOwner.fnAction = [&] {
        this->Loop().UnwatchSocket(first.Handle());
        first.Close();
        second.Drain();
    };
    ASSERT_TRUE(this->Loop().WatchSocket(first.Handle(), &firstOwner));
    ASSERT_TRUE(this->Loop().WatchSocket(second.Handle(), &secondOwner));
    first.Poke();
    second.Poke();
    ASSERT_TRUE(
        this->RunUntil([&] { return firstOwner.nReadable > 0 || secondOwner.nReadable > 0; }));
    this->Settle();
    EXPECT_EQ(firstOwner.nReadable + secondOwner.nReadable, 1);
}

TYPED_TEST_P(EventLoopContractTest, ReusedSocketNumberGetsNoNotificationOfTheOldSocket) {
    auto pOld = std::make_unique<CLoopbackSocket>();
    std::unique_ptr<CLoopbackSocket> pNew;
    CSocketLog oldOwner;
    CSocketLog newOwner;
    newOwner.fnAction = [&] { pNew->Drain(); };
    const SocketHandle hOld = pOld->Handle();
    // The old socket is still readable when it is replaced: its datagram is never read.
    oldOwner.fnAction = [&] {
        this->Loop().UnwatchSocket(hOld);
        pOld.reset();
        pNew = std::make_unique<CLoopbackSocket>();
        this->Loop().WatchSocket(pNew->Handle(), &newOwner);
    };
    ASSERT_TRUE(this->Loop().WatchSocket(hOld, &oldOwner));
    pOld->Poke();
    ASSERT_TRUE(this->RunUntil([&] { return pNew != nullptr; }));
    EXPECT_EQ(pNew->Handle(), hOld);
    this->Settle();
    EXPECT_EQ(oldOwner.nReadable, 1);
    EXPECT_EQ(newOwner.nReadable, 0);
    pNew->Poke();
    ASSERT_TRUE(this->RunUntil([&] { return newOwner.nReadable > 0; }));
    this->Loop().UnwatchSocket(pNew->Handle());
}

TYPED_TEST_P(EventLoopContractTest, NullOwnerIsNotWatchedAndInvalidSocketIsRefused) {
    CLoopbackSocket receiver;
    EXPECT_TRUE(this->Loop().WatchSocket(receiver.Handle(), nullptr));
    receiver.Poke();
    this->Settle();
    EXPECT_FALSE(this->Loop().WatchSocket(-1, nullptr));
}

// The thread has asked before the loop turns, so that a loop on virtual time, which moves on when
// nothing is ready, sees it as well.
TYPED_TEST_P(EventLoopContractTest, WakeFromAnotherThreadRunsOnTheLoopsThread) {
    CWakeLog log;
    const WakeId uWake = this->AddWake(log);
    std::thread([this, uWake] { this->Loop().Wake(uWake); }).join();
    ASSERT_TRUE(this->RunUntil([&] { return log.nRuns > 0; }));
    this->Settle();
    EXPECT_EQ(log.nRuns, 1);
    EXPECT_TRUE(log.bAllOnLoopThread);
    this->Loop().RemoveWake(uWake);
}

TYPED_TEST_P(EventLoopContractTest, WakeFromASignalHandlerRunsAfterTheHandler) {
    CWakeLog log;
    const WakeId uWake = this->AddWake(log);
    pSignalledLoop.store(&this->Loop());
    uSignalledWake.store(uWake);
    // The C library's own calls, which every platform has: raise runs the handler before it
    // returns, as a signal that comes at that moment would.
    const auto previous = std::signal(SIGTERM, WakeFromHandler);
    std::raise(SIGTERM);
    std::signal(SIGTERM, previous);
    ASSERT_TRUE(this->RunUntil([&] { return log.nRuns > 0; }));
    this->Settle();
    EXPECT_EQ(log.nRuns, 1);
    EXPECT_FALSE(log.bAnyInsideHandler);
    this->Loop().RemoveWake(uWake);
}

TYPED_TEST_P(EventLoopContractTest, SeveralWakesBeforeTheLoopTurnsRunEachProcOnce) {
    CWakeLog first;
    CWakeLog second;
    const WakeId uFirst = this->AddWake(first);
    const WakeId uSecond = this->AddWake(second);
    EXPECT_NE(uFirst, uSecond);
    for (int i = 0; i < 3; ++i) {
        this->Loop().Wake(uFirst);
        this->Loop().Wake(uSecond);
    }
    ASSERT_TRUE(this->RunUntil([&] { return first.nRuns > 0 && second.nRuns > 0; }));
    this->Settle();
    EXPECT_EQ(first.nRuns, 1);
    EXPECT_EQ(second.nRuns, 1);
    this->Loop().Wake(uFirst);
    ASSERT_TRUE(this->RunUntil([&] { return first.nRuns == 2; }));
    this->Settle();
    EXPECT_EQ(second.nRuns, 1);
    this->Loop().RemoveWake(uFirst);
    this->Loop().RemoveWake(uSecond);
}

TYPED_TEST_P(EventLoopContractTest, WakeRemovedBeforeTheLoopTurnsNeverRuns) {
    CWakeLog removed;
    CWakeLog kept;
    const WakeId uRemoved = this->AddWake(removed);
    const WakeId uKept = this->AddWake(kept);
    this->Loop().Wake(uRemoved);
    this->Loop().Wake(uKept);
    this->Loop().RemoveWake(uRemoved);
    ASSERT_TRUE(this->RunUntil([&] { return kept.nRuns > 0; }));
    this->Settle();
    EXPECT_EQ(removed.nRuns, 0);
    this->Loop().RemoveWake(uKept);
}

REGISTER_TYPED_TEST_SUITE_P(
    EventLoopContractTest, OneShotTimerFiresOnce,
    PeriodicTimerKilledInsideItsCallbackNeverFiresAgain, TimersFireInTheOrderOfTheirDeadlines,
    TimerKilledByAnotherCallbackDueAtTheSameTimeNeverFires,
    KillingAnExpiredOrUnknownIdLeavesNewerTimersAlone, TimerIdsAreNeverHandedOutTwice,
    CallbackMaySetANewTimer, DestroyingTheTimersOwnerInsideACallbackIsSafe,
    ReadableSocketIsReportedAsFdReadUntilItIsRead, SocketUnwatchedByAnotherCallbackIsNotReported,
    ReusedSocketNumberGetsNoNotificationOfTheOldSocket,
    NullOwnerIsNotWatchedAndInvalidSocketIsRefused, WakeFromAnotherThreadRunsOnTheLoopsThread,
    WakeFromASignalHandlerRunsAfterTheHandler, SeveralWakesBeforeTheLoopTurnsRunEachProcOnce,
    WakeRemovedBeforeTheLoopTurnsNeverRuns);
