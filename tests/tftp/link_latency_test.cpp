// The lossy link as a long line: with a latency and no faults, every datagram crosses in order and
// takes exactly that long each way, and the link answers its clients from the address it listens
// at, so one address of 127.0.0.0/8 can stand for one gateway.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ipv4_address.h"
#include "tests/support/file_bytes.h"
#include "tests/support/lossy_link.h"
#include "tests/tftp/session_fixture.h"

namespace {

constexpr std::uint32_t LATENCY_MS = 10;

class LinkLatencyTest : public SessionTest {
protected:
    // Downloads strContents from the fake server through a link that listens at pszAddress.
    void DownloadThroughLink(const char* pszAddress, const std::string& strContents) {
        m_server.AddFile("remote.bin", strContents);
        sockaddr_in addrServer{};
        addrServer.sin_family = AF_INET;
        addrServer.sin_port = htons(m_server.Port());
        addrServer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        CLinkRates rates;
        rates.uLatencyMs = LATENCY_MS;
        CLossyLink link(m_loop, addrServer, rates, 1);
        ASSERT_TRUE(link.Start(0, pszAddress));
        m_pSession->StartDownload({DottedIPv4OrBroadcast(pszAddress), link.Port()}, "remote.bin",
                                  m_dir.Path().c_str(), &m_owner);
        RunToEnd();
    }
};

TEST_F(LinkLatencyTest, EveryDatagramTakesTheLatencyEachWayInOrder) {
    const std::string strContents(9 * 512 + 100, 'x');
    DownloadThroughLink("127.0.0.1", strContents);
    EXPECT_EQ(ReadFileBytes(m_dir / "remote.bin"), strContents);
    // The request arrives after one crossing; each ACK a round trip after the one before. The
    // last ACK is still on the line when the download reports its end.
    std::vector<std::string> vecExpected = {"10 RRQ remote.bin octet"};
    for (int nBlock = 1; nBlock <= 9; ++nBlock) {
        vecExpected.push_back(std::to_string(10 + 20 * nBlock) + " ACK " + std::to_string(nBlock));
    }
    EXPECT_EQ(m_server.Transcript(), vecExpected);
}

TEST_F(LinkLatencyTest, AnswersComeFromTheAddressTheLinkListensAt) {
    const std::string strContents(1000, 'y');
    DownloadThroughLink("127.0.0.31", strContents);
    EXPECT_EQ(ReadFileBytes(m_dir / "remote.bin"), strContents);
    ASSERT_FALSE(m_owner.vecReports.empty());
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
}

}  // namespace
