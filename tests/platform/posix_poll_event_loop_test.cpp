#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <system_error>

#include "platform/poll_event_loop.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/socket_log.h"

// The loop at the limits of a POSIX process: a descriptor limit that leaves no room for the wake
// pipe or for the sockets of a poll.
namespace {

// The self-pipe is open only while some wake needs it, and a loop that cannot open it says why.
TEST(RealTimeLoopTest, WakePipeGoesWithTheLastWakeAndItsFailureIsTold) {
    CPollEventLoop loop;
    std::error_code error;
    const auto proc = [] {};
    loop.RemoveWake(loop.AddWake(proc, error));
    rlimit limitBefore{};
    getrlimit(RLIMIT_NOFILE, &limitBefore);
    rlimit limit = limitBefore;
    limit.rlim_cur = 1;
    setrlimit(RLIMIT_NOFILE, &limit);
    const WakeId uWake = loop.AddWake(proc, error);
    setrlimit(RLIMIT_NOFILE, &limitBefore);
    EXPECT_EQ(uWake, NO_WAKE);
    EXPECT_EQ(error, std::errc::too_many_files_open);
}

// poll(2) refuses more descriptors than the process may open. A loop that went on after such a
// failure would spin without ever waiting; it stops and says why, and runs again once it can.
TEST(RealTimeLoopTest, PollFailureEndsTheRunWithItsCause) {
    CPollEventLoop loop;
    CLoopbackSocket first;
    CLoopbackSocket second;
    CSocketLog owner;
    loop.WatchSocket(first.Handle(), &owner);
    loop.WatchSocket(second.Handle(), &owner);
    rlimit limitBefore{};
    getrlimit(RLIMIT_NOFILE, &limitBefore);
    rlimit limit = limitBefore;
    limit.rlim_cur = 1;
    setrlimit(RLIMIT_NOFILE, &limit);
    const bool bDone = loop.RunUntil([] { return false; }, 60000);
    const int nError = loop.PollError();
    setrlimit(RLIMIT_NOFILE, &limitBefore);
    EXPECT_FALSE(bDone);
    EXPECT_EQ(nError, EINVAL);
    EXPECT_LT(loop.NowMs(), 60000U);

    first.Poke();
    EXPECT_TRUE(loop.RunUntil([&] { return owner.nReadable > 0; }, 60000));
    EXPECT_EQ(loop.PollError(), 0);
}

}  // namespace
