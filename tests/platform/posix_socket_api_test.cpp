/*
 * Exercises the system's socket calls through ISocketApi with real UDP sockets on the loopback
 * interface. The fixture opens a receiver and a sender and binds the receiver to a port the system
 * picks, which Send then uses as its destination. The tests look at both the return value and
 * LastError, since a receive or send that fails returns -1 and leaves its cause there.
 */
#include "platform/socket_api.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

class PosixSocketApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_hReceiver = m_api.Open();
        m_hSender = m_api.Open();
        ASSERT_GE(m_hReceiver, 0);
        ASSERT_GE(m_hSender, 0);
        sockaddr_in addrReceiver{};
        addrReceiver.sin_family = AF_INET;
        addrReceiver.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t uLen = sizeof addrReceiver;
        const int hReceiver = static_cast<int>(m_hReceiver);
        // The port is still zero from the value initialisation, so the system chooses a free one
        // and parallel test runs do not collide.
        ASSERT_EQ(bind(hReceiver, reinterpret_cast<sockaddr*>(&addrReceiver), sizeof addrReceiver),
                  0);
        // Only now is the chosen port known. uLen must hold the size of the address beforehand, as
        // getsockname reads it as the room available.
        ASSERT_EQ(getsockname(hReceiver, reinterpret_cast<sockaddr*>(&addrReceiver), &uLen), 0);
        m_receiver = {INADDR_LOOPBACK, ntohs(addrReceiver.sin_port)};
    }
    // GoogleTest calls this even when an assertion in SetUp failed, so a handle may be one that
    // was never opened.
    void TearDown() override {
        m_api.Close(m_hReceiver);
        m_api.Close(m_hSender);
    }
    void Send(std::size_t uLength, std::uint8_t uFill) {
        const std::vector<std::uint8_t> datagram(uLength, uFill);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_EQ(m_api.SendTo(m_hSender, datagram.data(), datagram.size(), m_receiver),
                  static_cast<long>(uLength));
    }

    ISocketApi& m_api = SystemSocketApi();
    SocketHandle m_hReceiver = INVALID_SOCKET_HANDLE;
    SocketHandle m_hSender = INVALID_SOCKET_HANDLE;
    CIpv4Endpoint m_receiver;
};

TEST_F(PosixSocketApiTest, DatagramLongerThanTheBufferIsConsumedAndReportedAsTooLong) {
    // The two fills tell the datagrams apart: had the rest of the 600 bytes stayed queued, the
    // second receive would bring 0xAA instead of the 516 bytes of 0x55.
    Send(600, 0xAA);
    Send(516, 0x55);
    std::vector<std::uint8_t> buffer(516, 0);
    CIpv4Endpoint from;
    EXPECT_EQ(m_api.RecvFrom(m_hReceiver, buffer.data(), buffer.size(), from), -1);
    EXPECT_EQ(m_api.LastError(), EMSGSIZE);
    // The next datagram fits exactly and arrives whole, with its sender.
    EXPECT_EQ(m_api.RecvFrom(m_hReceiver, buffer.data(), buffer.size(), from), 516);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(516, 0x55));
    EXPECT_EQ(from.uAddress, INADDR_LOOPBACK);
}

// What a block size fitted to the route asks for: the loopback interface carries datagrams far
// larger than an Ethernet frame.
TEST_F(PosixSocketApiTest, RouteMtuToLoopbackIsTold) {
    EXPECT_GE(m_api.RouteMtu(0x7F000001), 1500U);
}

TEST_F(PosixSocketApiTest, ReceiveWithoutDatagramDoesNotBlock) {
    std::uint8_t buffer[16];
    CIpv4Endpoint from;
    // Nothing was sent, so a blocking socket would hang the test here.
    EXPECT_EQ(m_api.RecvFrom(m_hReceiver, buffer, sizeof buffer, from), -1);
    EXPECT_TRUE(m_api.LastError() == EAGAIN || m_api.LastError() == EWOULDBLOCK);
}

TEST_F(PosixSocketApiTest, SendToTheBroadcastAddressIsRefused) {
    const CIpv4Endpoint to{IPV4_BROADCAST, 69};
    // The system answers EACCES when a socket without SO_BROADCAST sends to the broadcast address,
    // so this also shows that Open leaves that option off.
    EXPECT_EQ(m_api.SendTo(m_hSender, "x", 1, to), -1);
    EXPECT_EQ(m_api.LastError(), EACCES);
}

}  // namespace
