#include "platform/socket_api.h"

#include <gtest/gtest.h>
#include <winsock2.h>

#include <windows.h>

#include <cerrno>
#include <vector>

#include "tests/support/loopback_socket.h"

namespace {

class Win32SocketApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_hSender = m_api.Open();
        ASSERT_NE(m_hSender, INVALID_SOCKET_HANDLE);
        ASSERT_NE(m_receiver.Handle(), INVALID_SOCKET_HANDLE);
    }
    void TearDown() override { m_api.Close(m_hSender); }

    // Where m_receiver is bound.
    CIpv4Endpoint ReceiverAddress() const {
        sockaddr_in addr{};
        int nLength = sizeof addr;
        getsockname(static_cast<SOCKET>(m_receiver.Handle()), reinterpret_cast<sockaddr*>(&addr),
                    &nLength);
        return {ntohl(addr.sin_addr.s_addr), ntohs(addr.sin_port)};
    }
    void Send(std::size_t uLength, std::uint8_t uFill) {
        const std::vector<std::uint8_t> datagram(uLength, uFill);
        ASSERT_EQ(m_api.SendTo(m_hSender, datagram.data(), datagram.size(), ReceiverAddress()),
                  static_cast<long>(uLength));
    }

    ISocketApi& m_api = SystemSocketApi();
    CLoopbackSocket m_receiver;
    SocketHandle m_hSender = INVALID_SOCKET_HANDLE;
};

// Winsock has no MSG_TRUNC: the longer datagram must still be consumed and told apart as too long.
TEST_F(Win32SocketApiTest, DatagramLongerThanTheBufferIsConsumedAndReportedAsTooLong) {
    Send(600, 0xAA);
    Send(516, 0x55);
    std::vector<std::uint8_t> buffer(516, 0);
    CIpv4Endpoint from;
    EXPECT_EQ(m_api.RecvFrom(m_receiver.Handle(), buffer.data(), buffer.size(), from), -1);
    EXPECT_EQ(m_api.LastError(), EMSGSIZE);
    EXPECT_EQ(from.uAddress, INADDR_LOOPBACK);
    EXPECT_EQ(m_api.RecvFrom(m_receiver.Handle(), buffer.data(), buffer.size(), from), 516);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(516, 0x55));
    EXPECT_EQ(from.uAddress, INADDR_LOOPBACK);
}

// The engine waits in its loop, never in a receive, and tells "nothing yet" by EAGAIN or
// EWOULDBLOCK alone.
// What a block size fitted to the route asks for. Windows tells no limit for its loopback
// interface (the largest value) and Wine 1400; either is at least what every IPv4 path carries.
TEST_F(Win32SocketApiTest, RouteMtuToLoopbackIsTold) {
    EXPECT_GE(m_api.RouteMtu(0x7F000001), 576U);
}

TEST_F(Win32SocketApiTest, ReceiveWithoutDatagramDoesNotBlock) {
    std::uint8_t buffer[16];
    CIpv4Endpoint from;
    EXPECT_EQ(m_api.RecvFrom(m_receiver.Handle(), buffer, sizeof buffer, from), -1);
    EXPECT_TRUE(m_api.LastError() == EAGAIN || m_api.LastError() == EWOULDBLOCK);
}

// A program that the process starts must hold none of its sockets.
TEST_F(Win32SocketApiTest, SocketIsNotInherited) {
    DWORD dwFlags = 0;
    ASSERT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(m_hSender), &dwFlags));
    EXPECT_EQ(dwFlags & HANDLE_FLAG_INHERIT, 0U);
}

// Windows would report the ICMP "port unreachable" of a datagram sent to a closed port as a
// failure of the next receive, which would end a transfer that a late peer could still answer.
TEST_F(Win32SocketApiTest, DatagramToAClosedPortFailsNoLaterReceive) {
    CIpv4Endpoint closed = ReceiverAddress();
    m_receiver.Close();
    ASSERT_EQ(m_api.SendTo(m_hSender, "x", 1, closed), 1);
    std::uint8_t buffer[16];
    CIpv4Endpoint from;
    EXPECT_EQ(m_api.RecvFrom(m_hSender, buffer, sizeof buffer, from), -1);
    EXPECT_TRUE(m_api.LastError() == EAGAIN || m_api.LastError() == EWOULDBLOCK)
        << m_api.LastError();
}

// Winsock's own codes reach the engine as the errno values it compares.
struct CErrorCase {
    const char* pszName;
    CIpv4Endpoint to;
    bool bClosed;
    int nError;
};

class Win32SocketErrorTest : public ::testing::TestWithParam<CErrorCase> {};

TEST_P(Win32SocketErrorTest, FailedSendIsToldByItsErrno) {
    const CErrorCase& test = GetParam();
    ISocketApi& api = SystemSocketApi();
    const SocketHandle hSocket = api.Open();
    ASSERT_NE(hSocket, INVALID_SOCKET_HANDLE);
    if (test.bClosed) {
        api.Close(hSocket);
    }
    EXPECT_EQ(api.SendTo(hSocket, "x", 1, test.to), -1);
    EXPECT_EQ(api.LastError(), test.nError);
    if (!test.bClosed) {
        api.Close(hSocket);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Win32SocketErrorTest,
    ::testing::Values(CErrorCase{"Broadcast", {IPV4_BROADCAST, 69}, false, EACCES},
                      CErrorCase{"ClosedSocket", {INADDR_LOOPBACK, 69}, true, ENOTSOCK}),
    [](const ::testing::TestParamInfo<CErrorCase>& info) { return info.param.pszName; });

}  // namespace
