// Ctrl-C or SIGTERM in the middle of a transfer: the gateway hears of the end at once, with one
// ERROR that lets it drop the partial file, and the program says so and fails.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/fake_tftp_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/udp_bind.h"

namespace {

using namespace std::string_literals;

constexpr int PACKET_WAIT_MS = 10000;
const std::string ACK_0 = "\x00\x04\x00\x00"s;
const std::string DATA_1 = "\x00\x03\x00\x01"s + std::string(512, 'x');

// A gateway that takes one request, answers it once to get the transfer under way, and then
// listens without answering.
class CSilentGateway {
public:
    CSilentGateway() : m_hSocket(BindUdpSocket("127.0.0.1", 0, &m_uPort)) {}
    ~CSilentGateway() { close(m_hSocket); }
    CSilentGateway(const CSilentGateway&) = delete;
    CSilentGateway& operator=(const CSilentGateway&) = delete;

    bool IsBound() const { return m_hSocket >= 0; }
    std::uint16_t Port() const { return m_uPort; }

    // The next datagram, described; nothing after nWaitMs.
    std::optional<std::string> Receive(int nWaitMs = PACKET_WAIT_MS) {
        pollfd ready{m_hSocket, POLLIN, 0};
        if (poll(&ready, 1, nWaitMs) != 1) {
            return std::nullopt;
        }
        char buffer[600];
        socklen_t uLength = sizeof m_addrClient;
        const ssize_t nRead = recvfrom(m_hSocket, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr*>(&m_addrClient), &uLength);
        if (nRead < 0) {
            return std::nullopt;
        }
        return DescribeTftpPacket(std::string_view(buffer, static_cast<std::size_t>(nRead)));
    }

    bool Answer(const std::string& strBytes) const {
        return sendto(m_hSocket, strBytes.data(), strBytes.size(), 0,
                      reinterpret_cast<const sockaddr*>(&m_addrClient),
                      sizeof m_addrClient) == static_cast<ssize_t>(strBytes.size());
    }

    // The first datagram that is not a copy of what the transfer sent before the end.
    std::optional<std::string> ReceiveAfter(const std::string& strRepeated) {
        std::optional<std::string> strPacket = Receive();
        while (strPacket && *strPacket == strRepeated) {
            strPacket = Receive();
        }
        return strPacket;
    }

private:
    std::uint16_t m_uPort = 0;
    int m_hSocket;
    sockaddr_in m_addrClient{};
};

struct CInterruptCase {
    const char* pszName;
    std::vector<std::string> vecArgs;  // after the port
    const char* pszRequest;            // as the gateway sees it
    const std::string* pAnswer;        // what gets the transfer under way
    const char* pszUnderWay;           // what the program sends on that answer
    void (CChildProcess::*pfnSignal)() const;
    const char* pszOutputEnd;  // how its standard output ends
};

class TransferInterruptTest : public testing::TestWithParam<CInterruptCase> {};

TEST_P(TransferInterruptTest, TellsTheGatewayAndFails) {
    const CInterruptCase& test = GetParam();
    CTempDir folder;
    const std::string strFile = (folder.Path() / "coders.hst").string();
    WriteFileBytes(strFile, std::string(5000, 'c'));
    CSilentGateway gateway;
    ASSERT_TRUE(gateway.IsBound());
    std::vector<std::string> vecArgs{VOIPUPGRADE_CLI, test.vecArgs[0], "--port",
                                     std::to_string(gateway.Port())};
    for (std::size_t i = 1; i < test.vecArgs.size(); ++i) {
        vecArgs.push_back(test.vecArgs[i] == "FILE"  ? strFile
                          : test.vecArgs[i] == "DIR" ? folder.Path().string()
                                                     : test.vecArgs[i]);
    }
    CChildProcess cli;
    ASSERT_TRUE(cli.Start(vecArgs));

    EXPECT_EQ(gateway.Receive().value_or("nothing"), test.pszRequest);
    ASSERT_TRUE(gateway.Answer(*test.pAnswer));
    EXPECT_EQ(gateway.Receive().value_or("nothing"), test.pszUnderWay);
    (cli.*test.pfnSignal)();
    EXPECT_EQ(gateway.ReceiveAfter(test.pszUnderWay).value_or("nothing"),
              "ERROR 0 Transfer cancelled");
    const CProcessResult result = cli.Wait(std::chrono::seconds(30));

    EXPECT_EQ(result.nExitStatus, 1) << result.strStdout << result.strStderr;
    EXPECT_TRUE(result.strStdout.ends_with(test.pszOutputEnd)) << result.strStdout;
    // Whatever the program sent is queued on loopback by the time it has ended.
    EXPECT_FALSE(gateway.Receive(0).has_value()) << "the gateway hears of the end once";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TransferInterruptTest,
    testing::Values(CInterruptCase{"PutInterrupted",
                                   {"put", "127.0.0.1", "FILE"},
                                   "WRQ coders.hst octet",
                                   &ACK_0,
                                   "DATA 1 512",
                                   &CChildProcess::Interrupt,
                                   "Transfer interrupted.\r\n"},
                    CInterruptCase{"GetTerminated",
                                   {"get", "127.0.0.1", "fw.bin", "DIR"},
                                   "RRQ fw.bin octet",
                                   &DATA_1,
                                   "ACK 1",
                                   &CChildProcess::Terminate,
                                   "Transfer interrupted.\r\n"},
                    CInterruptCase{"UpgradeInterrupted",
                                   {"upgrade", "--type", "voice-coders", "127.0.0.1", "FILE"},
                                   "WRQ ACBIN.HST octet",
                                   &ACK_0,
                                   "DATA 1 512",
                                   &CChildProcess::Interrupt,
                                   "Transfer interrupted.\r\n"},
                    CInterruptCase{
                        "FleetInterrupted",
                        {"upgrade", "--json", "--type", "voice-coders", "127.0.0.1", "FILE"},
                        "WRQ ACBIN.HST octet",
                        &ACK_0,
                        "DATA 1 512",
                        &CChildProcess::Interrupt,
                        "\"reason\":\"interrupted\"}\n"}),
    [](const testing::TestParamInfo<CInterruptCase>& info) { return info.param.pszName; });

}  // namespace
