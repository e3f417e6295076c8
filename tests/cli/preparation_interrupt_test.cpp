// Ctrl-C or SIGTERM while the image of a large firmware is being made: the program stops, says
// so, removes every file of the preparation and exits 1. Real processes; no server is needed, since
// nothing is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Bytes that hardly compress take the compression a while, so the signal comes in the middle.
constexpr std::size_t FIRMWARE_SIZE = 48u * 1024u * 1024u;

enum class Signal { Interrupt, Terminate };

struct CInterruptCase {
    const char* pszName;
    std::vector<std::string> vecArgs;  // the file's path follows
    Signal eSignal;
    const char* pszSaid;                      // in the output that the stop gives
    std::vector<std::string> vecSummaryRows;  // gateways whose summary row says interrupted
};

// The line of strText that begins with strStart; empty when there is none.
std::string LineStartingWith(const std::string& strText, const std::string& strStart) {
    std::size_t uAt = 0;
    while (uAt < strText.size()) {
        const std::size_t uEnd = std::min(strText.find('\n', uAt), strText.size());
        if (strText.compare(uAt, strStart.size(), strStart) == 0) {
            return strText.substr(uAt, uEnd - uAt);
        }
        uAt = uEnd + 1;
    }
    return {};
}

void PrintTo(const CInterruptCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class PreparationInterruptTest : public ::testing::TestWithParam<CInterruptCase> {
protected:
    static void SetUpTestSuite() {
        std::mt19937 random(11);
        std::string strFirmware(FIRMWARE_SIZE, '\0');
        for (char& c : strFirmware) {
            c = static_cast<char>(random() & 0xFF);
        }
        s_pFirmware = new std::string(std::move(strFirmware));
    }
    static void TearDownTestSuite() {
        delete s_pFirmware;
        s_pFirmware = nullptr;
    }

    // true once the preparation has made its first file, the compressed one.
    bool PreparationStarted() const {
        for (const std::string& strName : m_dir.Names()) {
            if (strName.rfind("fw.CMP", 0) == 0) {
                return true;
            }
        }
        return false;
    }

    static std::string* s_pFirmware;
    CTempDir m_dir;
};

std::string* PreparationInterruptTest::s_pFirmware = nullptr;

TEST_P(PreparationInterruptTest, StopsRemovesItsFilesAndSaysSo) {
    const CInterruptCase& test = GetParam();
    const fs::path firmware = m_dir / "fw.bin";
    WriteFileBytes(firmware, *s_pFirmware);
    std::vector<std::string> vecArgs = {VOIPUPGRADE_CLI};
    vecArgs.insert(vecArgs.end(), test.vecArgs.begin(), test.vecArgs.end());
    vecArgs.push_back(firmware.string());

    CChildProcess cli;
    ASSERT_TRUE(cli.Start(vecArgs));
    for (int nWait = 0; nWait < 6000 && !PreparationStarted(); ++nWait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(PreparationStarted());
    if (test.eSignal == Signal::Interrupt) {
        cli.Interrupt();
    } else {
        cli.Terminate();
    }
    const CProcessResult result = cli.Wait(std::chrono::seconds(60));

    EXPECT_FALSE(result.bHung);
    EXPECT_EQ(result.nExitStatus, 1) << result.strStdout << result.strStderr;
    EXPECT_NE((result.strStdout + result.strStderr).find(test.pszSaid), std::string::npos)
        << result.strStdout << result.strStderr;
    for (const std::string& strHost : test.vecSummaryRows) {
        const std::string strRow = LineStartingWith(result.strStdout, strHost + " ");
        EXPECT_NE(strRow.find(" interrupted"), std::string::npos) << result.strStdout;
    }
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"fw.bin"}));
    EXPECT_EQ(fs::file_size(firmware), FIRMWARE_SIZE);
}

const std::vector<std::string> PACK = {"pack", "--type", "firmware"};
// Port 9 (discard): nothing is ever sent there, since the preparation never completes.
const std::vector<std::string> ONE_GATEWAY = {"upgrade", "--port",   "9",
                                              "--type",  "firmware", "127.0.0.1"};
const std::vector<std::string> FLEET = {"upgrade",  "--port",    "9",        "--type",
                                        "firmware", "127.0.0.1", "127.0.0.2"};
constexpr const char* ONE_GATEWAY_SAYS = "Interrupted while making the upgrade image of ";
constexpr const char* FLEET_SAYS = "Interrupted while making the upgrade image of ";
const std::vector<std::string> FLEET_ROWS = {"127.0.0.1", "127.0.0.2"};

INSTANTIATE_TEST_SUITE_P(
    Cases, PreparationInterruptTest,
    ::testing::Values(
        CInterruptCase{"PackSigint", PACK, Signal::Interrupt, "pack: interrupted while making", {}},
        CInterruptCase{
            "PackSigterm", PACK, Signal::Terminate, "pack: interrupted while making", {}},
        CInterruptCase{"OneGatewaySigint", ONE_GATEWAY, Signal::Interrupt, ONE_GATEWAY_SAYS, {}},
        CInterruptCase{"OneGatewaySigterm", ONE_GATEWAY, Signal::Terminate, ONE_GATEWAY_SAYS, {}},
        CInterruptCase{"FleetSigint", FLEET, Signal::Interrupt, FLEET_SAYS, FLEET_ROWS},
        CInterruptCase{"FleetSigterm", FLEET, Signal::Terminate, FLEET_SAYS, FLEET_ROWS}),
    [](const ::testing::TestParamInfo<CInterruptCase>& info) { return info.param.pszName; });

}  // namespace
