// A gateway upgrade from end to end: voipupgrade-cli upgrade to a real in.tftpd on loopback, then
// what the server received is checked against the image and the operator's file.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"
#include "tests/support/transfer_log.h"

namespace fs = std::filesystem;

namespace {

// Something like a firmware file: a text part, runs, and a part that does not compress.
std::string OperatorFile(std::size_t uSize) {
    // The seed is fixed, so each run compresses the same file.
    std::mt19937 random(7);
    std::string strContent;
    while (strContent.size() < uSize) {
        strContent += "VOIP gateway build 4.2 - voice channel table\n";
        strContent.append(300, static_cast<char>(random() & 0xFF));
        for (int i = 0; i < 700; ++i) {
            strContent += static_cast<char>(random() & 0xFF);
        }
    }
    // A round adds 45 + 300 + 700 bytes, so the loop mostly overshoots. For the 307217 bytes asked
    // for below it stops after 294 rounds at 307230, and the last 13 bytes are cut off here.
    strContent.resize(uSize);
    return strContent;
}

struct CKindCase {
    const char* pszType;
    const char* pszRemoteName;
};

// The parameter pairs a value of --type with the name the server must receive the image under.
class UpgradeCommandTest : public ::testing::TestWithParam<CKindCase> {
protected:
    void SetUp() override { START_TFTPD_OR_SKIP(m_server); }

    CProcessResult Cli(std::vector<std::string> args) const {
        args.insert(args.begin(), VOIPUPGRADE_CLI);
        return RunProcess(args);
    }

    CTftpdServer m_server;
    CTempDir m_local;
};

TEST_P(UpgradeCommandTest, ServerReceivesTheImageThatDecodesToTheOperatorsFile) {
    const fs::path source = m_local / "gateway.bin";
    const std::string strContent = OperatorFile(300 * 1024 + 17);
    WriteFileBytes(source, strContent);

    const CProcessResult upgrade = Cli({"upgrade", "--port", std::to_string(m_server.Port()),
                                        "--type", GetParam().pszType, "127.0.0.1", source});
    ASSERT_EQ(upgrade.nExitStatus, 0) << upgrade.strStdout << upgrade.strStderr;

    // The image is written beside the operator's file, with the extension replaced, and is still
    // there after the upload.
    const fs::path image = m_local / "gateway.~~~";
    const std::string strImage = ReadFileBytes(image);
    // The count reported is the size of the image sent, not that of the operator's file.
    EXPECT_EQ(MaskTransferLog(upgrade.strStdout),
              "Compressing VOIP bin file. \r\nStarting TFTP session\r\n"
              "Connected to IP 127.0.0.1, socket N.\r\nTransferring data.\r\n"
              "File upload complete. Bytes sent: " +
                  std::to_string(strImage.size()) + "\r\n");

    // The remote name follows from the type alone: gateway.bin sent as firmware arrives as
    // GATEFIRM.BIN.
    const fs::path received = m_server.PathOf(GetParam().pszRemoteName);
    ASSERT_TRUE(fs::exists(received));
    EXPECT_EQ(ReadFileBytes(received), strImage);
    // The operator's file must come through unchanged, and no gateway.CMP may be left next to it.
    EXPECT_EQ(ReadFileBytes(source), strContent);
    EXPECT_FALSE(fs::exists(m_local / "gateway.CMP"));

    const fs::path extracted = m_local / "extracted";
    // Extracts from the server's copy rather than the local image, so the check covers
    // compression, transfer and decoding together.
    const CProcessResult inspect = Cli({"inspect", received, "--extract", extracted});
    EXPECT_EQ(inspect.nExitStatus, 0) << inspect.strStdout << inspect.strStderr;
    EXPECT_EQ(ReadFileBytes(extracted), strContent);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UpgradeCommandTest,
                         ::testing::Values(CKindCase{"firmware", "GATEFIRM.BIN"},
                                           CKindCase{"voice-coders", "ACBIN.HST"},
                                           CKindCase{"h323-stack", "H323.PDL"}),
                         [](const ::testing::TestParamInfo<CKindCase>& info) {
                             // Test names may hold only letters, digits and underscores. The types
                             // contain hyphens, so the remote name is used up to its dot: H323.PDL
                             // gives H323.
                             std::string strName = info.param.pszRemoteName;
                             strName.erase(strName.find('.'));
                             return strName;
                         });

}  // namespace
