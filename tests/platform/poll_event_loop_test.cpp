#include "platform/poll_event_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/loopback_socket.h"
#include "tests/support/socket_log.h"

namespace {

// A timer whose expiries are written down as "name@time", with an optional action run inside
// the callback.
struct CProbe {
    CPollEventLoop* pLoop;
    std::string strName;
    std::vector<std::string>* pLog;
    std::function<void()> fnAction;

    void Fire() {
        pLog->push_back(strName + "@" + std::to_string(pLoop->NowMs()));
        if (fnAction) {
            fnAction();
        }
    }
};

class VirtualLoopTest : public ::testing::Test {
protected:
    TimerId Set(CProbe& probe, std::uint32_t uDelayMs, TimerKind eKind = TimerKind::OneShot) {
        probe.pLoop = &m_loop;
        probe.pLog = &m_log;
        return m_loop.SetTimer(uDelayMs, eKind, [&probe] { probe.Fire(); });
    }
    void RunFor(std::uint64_t uMs) {
        m_loop.RunUntil([] { return false; }, uMs);
    }

    CPollEventLoop m_loop{CPollEventLoop::Clock::Virtual};
    std::vector<std::string> m_log;
};

using Log = std::vector<std::string>;

TEST_F(VirtualLoopTest, OneShotFiresOnceAtItsDeadline) {
    CProbe probe{nullptr, "a", nullptr, {}};
    const TimerId uId = Set(probe, 5000);
    EXPECT_NE(uId, NO_TIMER);
    RunFor(20000);
    EXPECT_EQ(m_log, Log({"a@5000"}));
    // With nothing left to happen the run ends there instead of waiting out its limit.
    EXPECT_EQ(m_loop.NowMs(), 5000U);
}

TEST_F(VirtualLoopTest, PeriodicDeadlinesFollowThePeriodNotTheCallback) {
    // The first expiry takes 1000 ms of work; the next deadline stays where the period puts it.
    CProbe periodic{nullptr, "p", nullptr, [this] {
                        if (m_log.size() == 1) {
                            m_loop.AdvanceVirtualTime(1000);
                        }
                    }};
    Set(periodic, 3000, TimerKind::Periodic);
    RunFor(12000);
    EXPECT_EQ(m_log, Log({"p@3000", "p@6000", "p@9000", "p@12000"}));
}

TEST_F(VirtualLoopTest, EqualDeadlinesFireInTheOrderTheTimersWereSet) {
    CProbe late{nullptr, "late", nullptr, {}};
    CProbe first{nullptr, "first", nullptr, {}};
    CProbe second{nullptr, "second", nullptr, {}};
    CProbe setter{nullptr, "setter", nullptr, [&] { Set(late, 50); }};
    Set(first, 100);
    Set(setter, 50);
    Set(second, 100);
    RunFor(1000);
    EXPECT_EQ(m_log, Log({"setter@50", "first@100", "second@100", "late@100"}));
}

TEST_F(VirtualLoopTest, TimerKilledFromInsideACallbackNeverFires) {
    TimerId uVictim = NO_TIMER;
    TimerId uSelf = NO_TIMER;
    CProbe victim{nullptr, "victim", nullptr, {}};
    CProbe killer{nullptr, "killer", nullptr, [&] { m_loop.KillTimer(uVictim); }};
    CProbe self{nullptr, "self", nullptr, [&] { m_loop.KillTimer(uSelf); }};
    Set(killer, 100);
    uVictim = Set(victim, 100);
    uSelf = Set(self, 300, TimerKind::Periodic);
    RunFor(2000);
    EXPECT_EQ(m_log, Log({"killer@100", "self@300"}));
}

TEST_F(VirtualLoopTest, KillingAnExpiredIdTouchesNoOtherTimerAndIdsAreNeverReused) {
    CProbe once{nullptr, "once", nullptr, {}};
    CProbe other{nullptr, "other", nullptr, {}};
    const TimerId uOnce = Set(once, 10);
    RunFor(20);
    const TimerId uOther = Set(other, 10);
    EXPECT_GT(uOther, uOnce);
    m_loop.KillTimer(uOnce);
    m_loop.KillTimer(uOnce + 1000);
    RunFor(20);
    EXPECT_EQ(m_log, Log({"once@10", "other@20"}));
}

TEST_F(VirtualLoopTest, RunUntilStopsAtItsLimit) {
    CProbe probe{nullptr, "a", nullptr, {}};
    Set(probe, 5000);
    EXPECT_FALSE(m_loop.RunUntil([] { return false; }, 4999));
    EXPECT_EQ(m_loop.NowMs(), 4999U);
    EXPECT_TRUE(m_log.empty());
    // A deadline that falls on the limit still fires.
    EXPECT_FALSE(m_loop.RunUntil([] { return false; }, 1));
    EXPECT_EQ(m_log, Log({"a@5000"}));
}

TEST_F(VirtualLoopTest, RunUntilStopsAsSoonAsItIsDone) {
    CProbe first{nullptr, "first", nullptr, {}};
    CProbe second{nullptr, "second", nullptr, {}};
    Set(first, 100);
    Set(second, 100);
    EXPECT_TRUE(m_loop.RunUntil([this] { return !m_log.empty(); }));
    EXPECT_EQ(m_log, Log({"first@100"}));
    EXPECT_TRUE(m_loop.RunUntil([] { return true; }));
    EXPECT_EQ(m_log, Log({"first@100"}));
}

TEST_F(VirtualLoopTest, RunUntilReturnsWhenNothingIsLeftThatCouldHappen) {
    EXPECT_FALSE(m_loop.RunUntil([] { return false; }));
    EXPECT_EQ(m_loop.NowMs(), 0U);
    CProbe probe{nullptr, "a", nullptr, {}};
    Set(probe, 70000);
    EXPECT_FALSE(m_loop.RunUntil([] { return false; }));
    EXPECT_EQ(m_log, Log({"a@70000"}));
}

class SocketWatchTest : public ::testing::Test {
protected:
    CPollEventLoop m_loop{CPollEventLoop::Clock::Virtual};
};

TEST_F(SocketWatchTest, ReadinessIsDeliveredUntilTheDatagramIsRead) {
    CLoopbackSocket socket;
    CSocketLog owner;
    owner.fnAction = [&] { socket.TakeOne(); };
    ASSERT_TRUE(m_loop.WatchSocket(socket.Handle(), &owner));
    socket.Poke();
    m_loop.RunUntil([&] { return owner.nReadable == 1; });
    ASSERT_EQ(owner.nReadable, 1);
    // Nothing more to read and no timer: the loop has nothing left to wait for in virtual time.
    EXPECT_FALSE(m_loop.RunUntil([] { return false; }));
    EXPECT_EQ(owner.nReadable, 1);
}

TEST_F(SocketWatchTest, RunOfZeroMsTakesInWhatIsReadyWithoutWaiting) {
    CLoopbackSocket socket;
    CSocketLog owner;
    owner.fnAction = [&] { socket.TakeOne(); };
    CProbe probe{&m_loop, "a", nullptr, {}};
    std::vector<std::string> log;
    probe.pLog = &log;
    m_loop.SetTimer(10, TimerKind::OneShot, [&probe] { probe.Fire(); });
    m_loop.WatchSocket(socket.Handle(), &owner);
    socket.Poke();
    socket.Poke();
    EXPECT_FALSE(m_loop.RunUntil([] { return false; }, 0));
    EXPECT_EQ(owner.nReadable, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(m_loop.NowMs(), 0U);
}

TEST_F(SocketWatchTest, NullOwnerOrInvalidSocket) {
    CLoopbackSocket socket;
    EXPECT_TRUE(m_loop.WatchSocket(socket.Handle(), nullptr));
    EXPECT_FALSE(m_loop.WatchSocket(-1, nullptr));
    // Nothing is watched, so there is nothing that could happen.
    socket.Poke();
    EXPECT_FALSE(m_loop.RunUntil([] { return false; }));
}

// A socket closed while still watched would be reported as ready at every turn, or fail every
// poll; the loop drops its watch and goes on with the rest, a socket beside it and a wake alike.
TEST_F(SocketWatchTest, SocketClosedWithoutUnwatchIsDroppedAndTheRestGoesOn) {
    CLoopbackSocket closed;
    CLoopbackSocket open;
    CSocketLog closedOwner;
    CSocketLog openOwner;
    openOwner.fnAction = [&] { open.Drain(); };
    ASSERT_TRUE(m_loop.WatchSocket(closed.Handle(), &closedOwner));
    ASSERT_TRUE(m_loop.WatchSocket(open.Handle(), &openOwner));
    bool bWoken = false;
    std::error_code error;
    const WakeId uWake = m_loop.AddWake([&bWoken] { bWoken = true; }, error);
    ASSERT_NE(uWake, NO_WAKE) << error.message();
    closed.Close();
    open.Poke();
    m_loop.Wake(uWake);
    EXPECT_TRUE(m_loop.RunUntil([&] { return bWoken && openOwner.nReadable > 0; }, 60000));
    EXPECT_EQ(m_loop.PollError(), 0);
    EXPECT_EQ(m_loop.WatchCount(), 1U);
    EXPECT_EQ(closedOwner.nReadable, 0);
    m_loop.RemoveWake(uWake);
}

// What a callback asks for runs before the next timer, even one due at the same moment: its owner
// goes on as if the callback had ended the run.
TEST_F(VirtualLoopTest, WakeAskedInsideACallbackRunsBeforeTheNextTimer) {
    std::error_code error;
    const WakeId uWake = m_loop.AddWake([this] { m_log.push_back("wake"); }, error);
    CProbe asker{nullptr, "asker", nullptr, [&] { m_loop.Wake(uWake); }};
    CProbe next{nullptr, "next", nullptr, {}};
    Set(asker, 100);
    Set(next, 100);
    RunFor(1000);
    EXPECT_EQ(m_log, Log({"asker@100", "wake", "next@100"}));
    m_loop.RemoveWake(uWake);
}

// Work on another thread takes no virtual time: while its wake is expected the clock stands
// still and the run waits for it, rather than jumping to the next timer or ending for want of
// work. Once it ran, a quiet loop jumps and ends again.
TEST_F(VirtualLoopTest, ExpectedWakeFromAnotherThreadIsWaitedForWithTheClockStill) {
    std::error_code error;
    const WakeId uWake = m_loop.AddWake(
        [this] { m_log.push_back("wake@" + std::to_string(m_loop.NowMs())); }, error);
    ASSERT_NE(uWake, NO_WAKE) << error.message();
    CProbe timer{nullptr, "timer", nullptr, {}};
    Set(timer, 5000);
    m_loop.ExpectWake(uWake);
    std::thread worker([this, uWake] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_loop.Wake(uWake);
    });
    m_loop.RunUntil([this] { return !m_log.empty(); });
    worker.join();
    RunFor(20000);
    EXPECT_EQ(m_log, Log({"wake@0", "timer@5000"}));
    m_loop.RemoveWake(uWake);
    m_log.clear();
    m_loop.ExpectWake(uWake);
    RunFor(20000);
    EXPECT_TRUE(m_log.empty());
}

// A loop with nothing to do waits in poll(2) for as long as it may; a wake from another thread
// ends that wait, whenever during it the wake comes.
TEST(RealTimeLoopTest, WakeFromAnotherThreadEndsAWaitForNothingElse) {
    CPollEventLoop loop;
    std::atomic<bool> bRan{false};
    std::error_code error;
    const WakeId uWake = loop.AddWake([&bRan] { bRan.store(true); }, error);
    ASSERT_NE(uWake, NO_WAKE) << error.message();
    std::thread waker([&loop, uWake] { loop.Wake(uWake); });
    EXPECT_TRUE(loop.RunUntil([&bRan] { return bRan.load(); }, 60000));
    waker.join();
    loop.RemoveWake(uWake);
}

TEST(RealTimeLoopTest, TimerFiresAfterItsDelay) {
    CPollEventLoop loop;
    std::uint64_t uFiredMs = 0;
    loop.SetTimer(20, TimerKind::OneShot, [&] { uFiredMs = loop.NowMs(); });
    const std::uint64_t uStartMs = loop.NowMs();
    EXPECT_TRUE(loop.RunUntil([&] { return uFiredMs != 0; }));
    EXPECT_GE(uFiredMs - uStartMs, 20U);
}

}  // namespace
