// voipupgrade-cli against gateways as they are in the field: one that acknowledges the last block
// of an upload late or never (the test support's upload server, a process of its own), and
// in.tftpd asked for the block size that fits the route to it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"

namespace fs = std::filesystem;

namespace {

// How long Report() waits for the upload server to end after telling it to.
constexpr auto WATCHDOG = std::chrono::seconds(60);

// Returns the last line that has any text, without its line ending, or an empty string if there is
// none. For "a\r\nbc\r\n", uEnd is 4 and uStart is 2, so it returns the 2 characters from index 3,
// "bc". With no newline before the text, uStart + 1 wraps round from npos to 0, so the length is
// still right.
std::string LastLine(const std::string& strText) {
    const std::size_t uEnd = strText.find_last_not_of("\r\n");
    if (uEnd == std::string::npos) {
        return {};
    }
    const std::size_t uStart = strText.find_last_of('\n', uEnd);
    return strText.substr(uStart == std::string::npos ? 0 : uStart + 1, uEnd + 1 - (uStart + 1));
}

// The upload server, holding back the last block's ACK for a while.
class CLateGateway {
public:
    // Starts the server and waits up to 10 seconds for the first line of its output, which is the
    // port it listens at. Returns false if the server did not start or printed nothing. The delay
    // stays a string, since it goes straight into the command line.
    bool Start(const fs::path& folder, const std::string& strAckDelaySeconds) {
        m_output = folder / "received.bin";
        m_report = folder / "report.json";
        const bool bStarted = m_server.Start(
            {VOIP_UPLOAD_SERVER, "--output", m_output.string(), "--report", m_report.string(),
             "--final-ack-delay", strAckDelaySeconds, "--linger", "1", "--deadline", "90"});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for the newline and not just for some output, so that a port number is not read
        // half written.
        while (bStarted && m_server.OutputSoFar().find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::string strPort = m_server.OutputSoFar();
        m_strPort = strPort.substr(0, strPort.find('\n'));
        return !m_strPort.empty();
    }
    const std::string& Port() const { return m_strPort; }
    std::string Received() const { return ReadFileBytes(m_output); }
    // What the server saw, once it has ended.
    nlohmann::json Report() {
        // The report is read only after the process has ended, so this is the last call on a
        // gateway: nothing can be uploaded to it afterwards.
        m_server.Terminate();
        m_server.Wait(WATCHDOG);
        return nlohmann::json::parse(ReadFileBytes(m_report));
    }

private:
    CChildProcess m_server;
    fs::path m_output;
    fs::path m_report;
    std::string m_strPort;
};

class GatewayQuirksTest : public ::testing::Test {
protected:
    CProcessResult Cli(std::vector<std::string> args) const {
        args.insert(args.begin(), VOIPUPGRADE_CLI);
        return RunProcess(args);
    }

    CTempDir m_dir;
};

struct CLastAckCase {
    const char* pszName;
    const char* pszAckDelay;  // seconds after the last block first arrived
    // Seconds given to --final-wait; the case turns on whether this is longer than pszAckDelay.
    const char* pszFinalWait;
    int nExitStatus;
    const char* pszLastLine;
};

// Without this, gtest would print a failing case as the raw bytes of the struct.
void PrintTo(const CLastAckCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class LastAckTest : public GatewayQuirksTest, public ::testing::WithParamInterface<CLastAckCase> {};

// Many gateways write their flash before they acknowledge the last block. One whose ACK comes
// within the final wait has taken the file; one whose ACK never comes within it is unconfirmed, a
// failure of its own, and is never sent the image a second time. Either way the gateway holds
// every byte.
TEST_P(LastAckTest, EndsThePutAsTheFinalWaitSays) {
    const CLastAckCase& test = GetParam();
    CLateGateway gateway;
    ASSERT_TRUE(gateway.Start(m_dir.Path(), test.pszAckDelay));
    const std::string strContents = PatternBytes(3000, 5);
    WriteFileBytes(m_dir / "fw.bin", strContents);
    const CProcessResult put = Cli({"put", "--port", gateway.Port(), "--final-wait",
                                    test.pszFinalWait, "127.0.0.1", m_dir.File("fw.bin")});
    EXPECT_EQ(put.nExitStatus, test.nExitStatus) << put.strStdout << put.strStderr;
    EXPECT_EQ(LastLine(put.strStdout), test.pszLastLine);
    // Compared inside EXPECT_TRUE so that a failure does not print 3000 bytes of binary data. The
    // server is still running here; Report() ends it on the next line.
    EXPECT_TRUE(gateway.Received() == strContents);
    // One request in all shows that the upload was not begun again after the wait ran out.
    EXPECT_EQ(gateway.Report()["requests"], 1);
}

// In the first case the ACK comes after 7 seconds, well within the 30 allowed, and the put
// succeeds. In the second the wait of 6 seconds is over long before the 80 of the delay, so the
// put gives status 1 although the gateway has every byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastAckTest,
    ::testing::Values(CLastAckCase{"WithinTheFinalWait", "7", "30", 0,
                                   "File upload complete. Bytes sent: 3000"},
                      CLastAckCase{"AfterTheFinalWait", "80", "6", 1,
                                   "Every block went out (3000 bytes), but the gateway never "
                                   "acknowledged the last one: the upload is unconfirmed."}),
    [](const ::testing::TestParamInfo<CLastAckCase>& info) { return info.param.pszName; });

// Two retries would allow three attempts, but a gateway that has been sent every block may be
// writing its flash, so both the command's count of attempts and the server's count of requests
// must stay at 1.
TEST_F(GatewayQuirksTest, UnconfirmedUpgradeIsNeverRetried) {
    CLateGateway gateway;
    ASSERT_TRUE(gateway.Start(m_dir.Path(), "80"));
    WriteFileBytes(m_dir / "coders.hst", PatternBytes(3000, 5));
    const CProcessResult upgrade =
        Cli({"upgrade", "--port", gateway.Port(), "--type", "voice-coders", "--retries", "2",
             "--final-wait", "6", "--json", "127.0.0.1", m_dir.File("coders.hst")});
    EXPECT_EQ(upgrade.nExitStatus, 1);
    // The gateway's result is the last line of the JSON output; the reports come before it.
    const nlohmann::json result = nlohmann::json::parse(LastLine(upgrade.strStdout));
    EXPECT_EQ(result["result"], "unconfirmed");
    EXPECT_EQ(result["code"], "last_block_unconfirmed");
    EXPECT_EQ(result["attempts"], 1);
    EXPECT_EQ(gateway.Report()["requests"], 1);
}

// On loopback the route carries the largest block TFTP has.
TEST_F(GatewayQuirksTest, BlockSizeThatFitsTheRouteIsTheLargestOnLoopback) {
    CTftpdServer server;
    START_TFTPD_OR_SKIP(server);
    // Long enough for several of the largest blocks: three of 65464 bytes make 196392, and a
    // fourth carries the other 3608.
    const std::string strContents = PatternBytes(200000, 9);
    WriteFileBytes(m_dir / "big.bin", strContents);
    const CProcessResult put = Cli({"put", "--port", std::to_string(server.Port()), "--blksize",
                                    "auto", "127.0.0.1", m_dir.File("big.bin")});
    EXPECT_EQ(put.nExitStatus, 0) << put.strStdout << put.strStderr;
    // A block of 65464 bytes with 4 bytes of TFTP header, 8 of UDP and 20 of IPv4 makes a packet
    // of 65496, which fits the 65536 that Linux's loopback usually carries. The line breaks on
    // both sides make sure that blksize is the only option listed.
    EXPECT_NE(put.strStdout.find("\r\nOptions: blksize 65464.\r\n"), std::string::npos)
        << put.strStdout;
    EXPECT_TRUE(ReadFileBytes(server.PathOf("big.bin")) == strContents);
}

struct CUsageCase {
    const char* pszName;
    // The option and its value, put between "put" and the operands.
    std::vector<std::string> vecOption;
    const char* pszComplaint;
};

class ToleranceUsageTest : public GatewayQuirksTest,
                           public ::testing::WithParamInterface<CUsageCase> {};

// The host and the file name are well formed, so only the option can be at fault. The test writes
// no fw.bin, so the complaint must come before the command needs the file.
TEST_P(ToleranceUsageTest, IsAUsageError) {
    std::vector<std::string> vecArgs = {"put"};
    vecArgs.insert(vecArgs.end(), GetParam().vecOption.begin(), GetParam().vecOption.end());
    vecArgs.insert(vecArgs.end(), {"127.0.0.1", "fw.bin"});
    const CProcessResult put = Cli(vecArgs);
    EXPECT_EQ(put.nExitStatus, 2);
    EXPECT_NE(put.strStderr.find(GetParam().pszComplaint), std::string::npos) << put.strStderr;
    EXPECT_EQ(put.strStdout, "");
}

// The waits of 4 and 3601 seconds lie just outside the range of 5 to 3600. "automatic" and "1m"
// begin with something valid, so they check that the whole word is judged and not only its start.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToleranceUsageTest,
    ::testing::Values(CUsageCase{"BlockSizeWordMisspelt",
                                 {"--blksize", "automatic"},
                                 "not a block size (8 to 65464): automatic or auto"},
                      CUsageCase{"FinalWaitShorterThanAResend",
                                 {"--final-wait", "4"},
                                 "not a final wait in seconds (5 to 3600): 4"},
                      CUsageCase{"FinalWaitOfMoreThanAnHour",
                                 {"--final-wait", "3601"},
                                 "not a final wait in seconds (5 to 3600): 3601"},
                      CUsageCase{"FinalWaitNotANumber",
                                 {"--final-wait", "1m"},
                                 "not a final wait in seconds (5 to 3600): 1m"}),
    [](const ::testing::TestParamInfo<CUsageCase>& info) { return info.param.pszName; });

}  // namespace
