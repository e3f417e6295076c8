#include "platform/interrupt_watch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "platform/poll_event_loop.h"

namespace {

constexpr std::uint64_t WAIT_MS = 5000;

// The events of a console reach every process attached to it: the tests get a console of their
// own, so that what they send reaches no other process. Ctrl-C is the one event that a program
// can send everywhere the tests run; Ctrl-Break and the console's close take the same path.
class Win32InterruptWatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FreeConsole();
        ASSERT_TRUE(AllocConsole());
    }

    static bool SendCtrlC() { return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0; }

    CPollEventLoop m_loop;
};

// Stands for a handler that the program had before its watch: it takes every event and counts
// them, and tells the test of each through an event.
struct CEarlierHandler {
    static inline std::atomic<int> nCalls{0};
    static inline HANDLE hCalled = CreateEventW(nullptr, FALSE, FALSE, nullptr);

    static BOOL WINAPI Proc(DWORD /*dwCtrlType*/) {
        ++nCalls;
        SetEvent(hCalled);
        return TRUE;
    }
};

TEST_F(Win32InterruptWatchTest, CtrlCSetsTheFlagAndRunsTheCallbackOnTheLoopsThread) {
    int nCallbacks = 0;
    bool bOnLoopThread = false;
    const std::thread::id loopThread = std::this_thread::get_id();
    const CInterruptWatch watch(m_loop, [&] {
        ++nCallbacks;
        bOnLoopThread = std::this_thread::get_id() == loopThread;
    });
    EXPECT_FALSE(CInterruptWatch::Heard());
    ASSERT_TRUE(SendCtrlC());
    EXPECT_TRUE(m_loop.RunUntil([&] { return nCallbacks > 0; }, WAIT_MS));
    EXPECT_TRUE(CInterruptWatch::Heard());
    EXPECT_EQ(nCallbacks, 1);
    EXPECT_TRUE(bOnLoopThread);
}

TEST_F(Win32InterruptWatchTest, EarlierHandlerIsPassedOverWhileTheWatchLivesAndBackWhenItGoes) {
    ASSERT_TRUE(SetConsoleCtrlHandler(CEarlierHandler::Proc, TRUE));
    CEarlierHandler::nCalls.store(0);
    {
        bool bHeard = false;
        const CInterruptWatch watch(m_loop, [&bHeard] { bHeard = true; });
        ASSERT_TRUE(SendCtrlC());
        EXPECT_TRUE(m_loop.RunUntil([&bHeard] { return bHeard; }, WAIT_MS));
    }
    EXPECT_EQ(CEarlierHandler::nCalls.load(), 0);
    ASSERT_TRUE(SendCtrlC());
    EXPECT_EQ(WaitForSingleObject(CEarlierHandler::hCalled, WAIT_MS), WAIT_OBJECT_0);
    EXPECT_EQ(CEarlierHandler::nCalls.load(), 1);
    SetConsoleCtrlHandler(CEarlierHandler::Proc, FALSE);
}

// A new watch starts deaf to what an earlier one heard.
TEST_F(Win32InterruptWatchTest, NewWatchHasHeardNothing) {
    {
        bool bHeard = false;
        const CInterruptWatch watch(m_loop, [&bHeard] { bHeard = true; });
        ASSERT_TRUE(SendCtrlC());
        ASSERT_TRUE(m_loop.RunUntil([&bHeard] { return bHeard; }, WAIT_MS));
    }
    const CInterruptWatch watch(m_loop, [] {});
    EXPECT_FALSE(CInterruptWatch::Heard());
}

}  // namespace
