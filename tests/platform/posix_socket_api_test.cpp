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
        m_addrReceiver.sin_family = AF_INET;
        m_addrReceiver.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t uLen = sizeof m_addrReceiver;
        ASSERT_EQ(
            bind(m_hReceiver, reinterpret_cast<sockaddr*>(&m_addrReceiver), sizeof m_addrReceiver),
            0);
        ASSERT_EQ(getsockname(m_hReceiver, reinterpret_cast<sockaddr*>(&m_addrReceiver), &uLen), 0);
    }
    void TearDown() override {
        m_api.Close(m_hReceiver);
        m_api.Close(m_hSender);
    }
    void Send(std::size_t uLength, std::uint8_t uFill) {
        const std::vector<std::uint8_t> datagram(uLength, uFill);
        ASSERT_EQ(m_api.SendTo(m_hSender, datagram.data(), datagram.size(), m_addrReceiver),
                  static_cast<long>(uLength));
    }

    ISocketApi& m_api = PosixSocketApi();
    int m_hReceiver = -1;
    int m_hSender = -1;
    sockaddr_in m_addrReceiver{};
};

TEST_F(PosixSocketApiTest, DatagramLongerThanTheBufferIsConsumedAndReportedAsTooLong) {
    Send(600, 0xAA);
    Send(516, 0x55);
    std::vector<std::uint8_t> buffer(516, 0);
    sockaddr_in addrFrom{};
    EXPECT_EQ(m_api.RecvFrom(m_hReceiver, buffer.data(), buffer.size(), addrFrom), -1);
    EXPECT_EQ(m_api.LastError(), EMSGSIZE);
    // The next datagram fits exactly and arrives whole, with its sender.
    EXPECT_EQ(m_api.RecvFrom(m_hReceiver, buffer.data(), buffer.size(), addrFrom), 516);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(516, 0x55));
    EXPECT_EQ(addrFrom.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
}

TEST_F(PosixSocketApiTest, ReceiveWithoutDatagramDoesNotBlock) {
    std::uint8_t buffer[16];
    sockaddr_in addrFrom{};
    EXPECT_EQ(m_api.RecvFrom(m_hReceiver, buffer, sizeof buffer, addrFrom), -1);
    EXPECT_TRUE(m_api.LastError() == EAGAIN || m_api.LastError() == EWOULDBLOCK);
}

TEST_F(PosixSocketApiTest, SendToTheBroadcastAddressIsRefused) {
    sockaddr_in addrTo{};
    addrTo.sin_family = AF_INET;
    addrTo.sin_port = htons(69);
    addrTo.sin_addr.s_addr = inet_addr("not an address");
    EXPECT_EQ(m_api.SendTo(m_hSender, "x", 1, addrTo), -1);
    EXPECT_EQ(m_api.LastError(), EACCES);
}

}  // namespace
