// Every number of voipupgrade-cli's command line is decimal, leading zeros and all: against a real
// in.tftpd on loopback, a port, a block size or a count of retries written with leading zeros
// means what it says in decimal.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"

namespace fs = std::filesystem;

namespace {

struct CNumberCase {
    const char* pszName;
    // "PORT" stands for the server's port, "FILE" for a local file.
    std::vector<std::string> vecArgs;
    const char* pszShown;  // in standard output
};

void PrintTo(const CNumberCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class DecimalNumbersTest : public ::testing::TestWithParam<CNumberCase> {
protected:
    void SetUp() override {
        START_TFTPD_OR_SKIP(m_server);
        WriteFileBytes(m_local.Path() / "fw.bin", std::string(3000, 'v'));
        // A folder where the image would go makes every attempt of an upgrade fail at once.
        fs::create_directory(m_server.PathOf("GATEFIRM.BIN"));
    }

    CProcessResult Cli() const {
        std::vector<std::string> vecArgs = {VOIPUPGRADE_CLI};
        for (const std::string& strArg : GetParam().vecArgs) {
            vecArgs.push_back(strArg == "PORT"    ? std::to_string(m_server.Port())
                              : strArg == "0PORT" ? "00" + std::to_string(m_server.Port())
                              : strArg == "FILE"  ? (m_local.Path() / "fw.bin").string()
                                                  : strArg);
        }
        return RunProcess(vecArgs);
    }

    CTftpdServer m_server;
    CTempDir m_local;
};

TEST_P(DecimalNumbersTest, LeadingZerosKeepTheNumberDecimal) {
    const CProcessResult result = Cli();

    EXPECT_NE(result.strStdout.find(GetParam().pszShown), std::string::npos)
        << result.strStdout << result.strStderr;
}

INSTANTIATE_TEST_SUITE_P(
    Options, DecimalNumbersTest,
    ::testing::Values(
        CNumberCase{"PortAndBlockSizeOfTen",
                    {"put", "--port", "0PORT", "--blksize", "010", "127.0.0.1", "FILE"},
                    "Options: blksize 10.\r\nTransferring data."},
        CNumberCase{"BlockSizeWithADigitThatOctalHasNot",
                    {"put", "--port", "PORT", "--blksize", "08", "127.0.0.1", "FILE"},
                    "Options: blksize 8.\r\nTransferring data."},
        CNumberCase{"BlockSizeOfManyZeros",
                    {"put", "--port", "PORT", "--blksize", "0001428", "127.0.0.1", "FILE"},
                    "Options: blksize 1428.\r\nTransferring data."},
        CNumberCase{"RetriesOfTen",
                    {"upgrade", "--json", "--port", "PORT", "--retries", "010", "--type",
                     "firmware", "127.0.0.1", "FILE"},
                    "\"attempts\":11,"},
        CNumberCase{"ParallelAndRetriesWithADigitThatOctalHasNot",
                    {"upgrade", "--json", "--port", "PORT", "--parallel", "09", "--retries", "09",
                     "--type", "firmware", "127.0.0.1", "FILE"},
                    "\"attempts\":10,"}),
    [](const ::testing::TestParamInfo<CNumberCase>& info) { return info.param.pszName; });

}  // namespace
