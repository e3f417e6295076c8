/*
 * Checks the timers, cross-thread wakes and socket notifications of CWin32EventLoop in real time
 * and over a real loopback socket. Each test registers a callback or an owner that records what
 * reaches it, then pumps messages until the record shows the expected event. Where something must
 * not happen, the test goes on to Settle, which keeps pumping until a later timer has fired, and
 * then checks that the record has not grown.
 */
#include <gtest/gtest.h>

#include <winsock2.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "app/win32/win32_event_loop.h"
#include "tests/app/win32_message_pump.h"

// The loop on a window's messages, delivered by a plain message pump as any dialog's loop does.

namespace {

// An upper bound, not a delay: a wait ends as soon as its condition holds.
constexpr int WAIT_MS = 5000;

struct CTimerLog {
    std::vector<TimerId> vecFired;
    IEventLoop* pLoop = nullptr;
    TimerId uKillAtThird = NO_TIMER;

    static void Proc(TimerId uTimerId, std::uintptr_t dwUser) {
        auto* pLog = reinterpret_cast<CTimerLog*>(dwUser);
        pLog->vecFired.push_back(uTimerId);
        // The expiry is recorded before it is counted, so the third one is included, and the timer
        // is killed from inside its own callback.
        if (uTimerId == pLog->uKillAtThird && pLog->Count(uTimerId) == 3) {
            pLog->pLoop->KillTimer(uTimerId);
        }
    }
    std::uintptr_t User() { return reinterpret_cast<std::uintptr_t>(this); }
    int Count(TimerId uTimerId) const {
        int nCount = 0;
        for (const TimerId uFired : vecFired) {
            nCount += uFired == uTimerId ? 1 : 0;
        }
        return nCount;
    }
};

class Win32EventLoopTest : public testing::Test {
protected:
    // Lets the loop go on until a timer set now, longer than any under test, has fired.
    void Settle(std::uint32_t uMs) {
        // A log of its own keeps this timer out of the counts that the tests check.
        CTimerLog sentinel;
        const TimerId uTimer =
            m_loop.SetTimer(uMs, TimerKind::OneShot, &CTimerLog::Proc, sentinel.User());
        ASSERT_TRUE(PumpMessagesUntil([&] { return sentinel.Count(uTimer) == 1; }, WAIT_MS));
    }

    CWin32EventLoop m_loop;
};

TEST_F(Win32EventLoopTest, OneShotFiresOncePeriodicUntilKilledAndAKilledTimerNever) {
    CTimerLog log;
    log.pLoop = &m_loop;
    const TimerId uOneShot = m_loop.SetTimer(1, TimerKind::OneShot, &CTimerLog::Proc, log.User());
    const TimerId uPeriodic = m_loop.SetTimer(1, TimerKind::Periodic, &CTimerLog::Proc, log.User());
    log.uKillAtThird = uPeriodic;
    const TimerId uKilled = m_loop.SetTimer(1, TimerKind::OneShot, &CTimerLog::Proc, log.User());
    // Its expiry is due, and may be queued already, when it is killed.
    Sleep(30);
    m_loop.KillTimer(uKilled);

    ASSERT_TRUE(PumpMessagesUntil([&] { return log.Count(uPeriodic) == 3; }, WAIT_MS));
    Settle(100);
    EXPECT_EQ(log.Count(uOneShot), 1);
    EXPECT_EQ(log.Count(uPeriodic), 3);
    EXPECT_EQ(log.Count(uKilled), 0);
    EXPECT_NE(uOneShot, uPeriodic);
}

TEST_F(Win32EventLoopTest, AWakeFromAnotherThreadRunsOnTheLoopsThreadOnce) {
    struct CWakeLog {
        std::atomic<int> nRuns{0};
        std::thread::id runThread;
        static void Proc(std::uintptr_t dwUser) {
            auto* pLog = reinterpret_cast<CWakeLog*>(dwUser);
            // Stored before the count is raised, so that whoever sees nRuns above zero also sees
            // the thread, even if the callback ran on a different one.
            pLog->runThread = std::this_thread::get_id();
            ++pLog->nRuns;
        }
    } log;
    std::error_code error;
    const WakeId uWake =
        m_loop.AddWake(&CWakeLog::Proc, reinterpret_cast<std::uintptr_t>(&log), error);
    ASSERT_NE(uWake, NO_WAKE) << error.message();
    // The thread is joined before any message is pumped, so both wakes are pending when the loop
    // first gets to run, and they must merge into one call.
    std::thread([&] {
        m_loop.Wake(uWake);
        m_loop.Wake(uWake);
    }).join();
    ASSERT_TRUE(PumpMessagesUntil([&] { return log.nRuns > 0; }, WAIT_MS));
    // Gives a second run time to show itself, as the wait above ends at the first.
    Settle(50);
    EXPECT_EQ(log.nRuns, 1);
    EXPECT_EQ(log.runThread, std::this_thread::get_id());
    m_loop.RemoveWake(uWake);
}

// A UDP socket on loopback that another one sends to.
class CLoopbackPair {
public:
    CLoopbackPair() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_hReceiver = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        m_hSender = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        m_addr.sin_family = AF_INET;
        m_addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero here, so the system picks a free one; getsockname then writes it
        // into m_addr, which Send uses as the destination.
        bind(m_hReceiver, reinterpret_cast<const sockaddr*>(&m_addr), sizeof m_addr);
        int nLength = sizeof m_addr;
        getsockname(m_hReceiver, reinterpret_cast<sockaddr*>(&m_addr), &nLength);
    }
    ~CLoopbackPair() {
        closesocket(m_hReceiver);
        closesocket(m_hSender);
        WSACleanup();
    }
    SocketHandle Receiver() const { return static_cast<SocketHandle>(m_hReceiver); }
    void Send() {
        sendto(m_hSender, "x", 1, 0, reinterpret_cast<const sockaddr*>(&m_addr), sizeof m_addr);
    }
    void Receive() {
        char byte;
        recv(m_hReceiver, &byte, 1, 0);
    }

private:
    SOCKET m_hReceiver;
    SOCKET m_hSender;
    sockaddr_in m_addr{};
};

class CSocketLog : public ISocketOwner {
public:
    explicit CSocketLog(CLoopbackPair& pair) : m_pair(pair) {}
    void OnTftpSocket(std::uint32_t lParam) override {
        vecParams.push_back(lParam);
        // Takes the datagram out of the socket, so that each notification is matched by one read.
        m_pair.Receive();
    }
    std::vector<std::uint32_t> vecParams;

private:
    CLoopbackPair& m_pair;
};

TEST_F(Win32EventLoopTest, ADatagramNotifiesTheOwnerUntilTheSocketIsUnwatched) {
    CLoopbackPair pair;
    CSocketLog owner(pair);
    ASSERT_TRUE(m_loop.WatchSocket(pair.Receiver(), &owner));
    pair.Send();
    ASSERT_TRUE(PumpMessagesUntil([&] { return owner.vecParams.size() == 1; }, WAIT_MS));
    // Readable in the event part, zero in the error part.
    EXPECT_EQ(owner.vecParams[0], MakeSocketParam(SOCKET_READABLE, 0));

    // The notification of this one is queued before the socket is unwatched.
    pair.Send();
    Sleep(30);
    m_loop.UnwatchSocket(pair.Receiver());
    pair.Send();
    Settle(100);
    // Three datagrams were sent, but only the first may be reported: the second was still waiting
    // for the pump when the socket was unwatched, the third came after.
    EXPECT_EQ(owner.vecParams.size(), 1U);
}

}  // namespace
