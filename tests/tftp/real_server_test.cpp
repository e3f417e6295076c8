/*
 * Sends files of chosen sizes through a session to in.tftpd and back, and compares the bytes at
 * both ends. A test puts its source file in place, starts one transfer, and lets RunToEnd turn the
 * loop until the owner has recorded the final report. The checks on Last() come after that, since
 * the outcome and the byte count are read from that report.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/poll_event_loop.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_endpoint.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"
#include "tests/tftp/session_fixture.h"

namespace {

// The size is also the seed, so a given size yields the same bytes on every run and a failure can
// be repeated.
std::string RandomBytes(std::size_t uSize) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(uSize));
    std::string strBytes(uSize, '\0');
    for (char& c : strBytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return strBytes;
}

// The engine on a real-time loop against in.tftpd on 127.0.0.1.
class RealServerTest : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        START_TFTPD_OR_SKIP(m_server);
        // Without a clock the owner would stamp its reports with 0.
        m_owner.fnNowMs = [this] { return m_loop.NowMs(); };
    }
    // Runs until the final report; a transfer on loopback takes far less than the limit.
    void RunToEnd() {
        m_loop.RunUntil([this] { return m_owner.FinalCount() > 0; }, 60000);
        // The loop also returns when the limit runs out: a count of 0 tells that case, and 2 or
        // more a transfer that reported its end twice.
        ASSERT_EQ(m_owner.FinalCount(), 1);
    }

    CTftpdServer m_server;
    CTempDir m_dir;
    CPollEventLoop m_loop;
    // Holds on to m_loop, so it is declared after it: members are destroyed in reverse order, and
    // the session goes first.
    CTftpSession m_session{m_loop};
    CRecordingOwner m_owner;
};

TEST_P(RealServerTest, UploadArrivesByteForByte) {
    const std::string strContents = RandomBytes(GetParam());
    WriteFileBytes(m_dir / "upload.bin", strContents);
    m_session.StartUpload(Loopback(m_server.Port()), (m_dir / "upload.bin").c_str(),
                          UpgradeFileType::Firmware, false, &m_owner);
    RunToEnd();
    EXPECT_EQ(m_owner.Last().strText,
              "\r\nFile upload complete. Bytes sent: " + std::to_string(GetParam()) + "\r\n");
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
    EXPECT_EQ(ReadFileBytes(m_server.PathOf("upload.bin")), strContents);
}

TEST_P(RealServerTest, DownloadArrivesByteForByte) {
    const std::string strContents = RandomBytes(GetParam());
    WriteFileBytes(m_server.PathOf("download.bin"), strContents);
    m_session.StartDownload(Loopback(m_server.Port()), "download.bin", m_dir.Path().c_str(),
                            &m_owner);
    RunToEnd();
    EXPECT_EQ(m_owner.Last().strText, "\r\nFile download complete. Bytes received: " +
                                          std::to_string(GetParam()) + ".\r\n");
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
    EXPECT_EQ(ReadFileBytes(m_dir / "download.bin"), strContents);
}

// No options are set, so blocks are 512 bytes: 0 is a lone empty block, 512 a full block that
// needs an empty one after it, 1000 ends with a short block of 488, and 200000 takes 391 blocks.
INSTANTIATE_TEST_SUITE_P(Sizes, RealServerTest, ::testing::Values(0, 512, 1000, 200000),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "Bytes" + std::to_string(info.param);
                         });

using RealServerFailureTest = RealServerTest;

// Run through TEST_F, these tests have no parameter, so GetParam() must not be called in them.
TEST_F(RealServerFailureTest, MissingRemoteFileIsTheServersErrorAndCreatesNoLocalFile) {
    m_session.StartDownload(Loopback(m_server.Port()), "missing.bin", m_dir.Path().c_str(),
                            &m_owner);
    RunToEnd();
    EXPECT_EQ(m_owner.Last().strText, "Remote error: File not found\r\n");
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "missing.bin"));
}

TEST_F(RealServerFailureTest, PackagedUploadLeavesTheImageOnTheServer) {
    WriteFileBytes(m_dir / "coders.hst", RandomBytes(5000));
    m_session.StartUpload(Loopback(m_server.Port()), (m_dir / "coders.hst").c_str(),
                          UpgradeFileType::VoiceCoders, true, &m_owner);
    RunToEnd();
    // The packaged image is 512 bytes longer than its source: 5000 + 512 = 5512. The server's copy
    // is therefore compared with coders.~~~, not with coders.hst.
    EXPECT_EQ(m_owner.Last().strText, "\r\nFile upload complete. Bytes sent: 5512\r\n");
    EXPECT_EQ(ReadFileBytes(m_server.PathOf("ACBIN.HST")), ReadFileBytes(m_dir / "coders.~~~"));
}

}  // namespace
