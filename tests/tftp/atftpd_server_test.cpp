// The engine on a real-time loop against atftpd, a second real server, whose answers differ from
// in.tftpd's in timing and in what it takes from its folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/poll_event_loop.h"
#include "tests/support/atftpd_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_endpoint.h"
#include "tests/support/temp_dir.h"
#include "tests/tftp/session_fixture.h"

namespace {

class AtftpdServerTest : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        START_ATFTPD_OR_SKIP(m_server);
        m_strContents.resize(GetParam());
        for (std::size_t i = 0; i < m_strContents.size(); ++i) {
            m_strContents[i] = static_cast<char>((i * 7919) >> 3);
        }
    }
    // Runs until the final report; a transfer on loopback takes far less than the limit.
    void RunToEnd() {
        m_loop.RunUntil([this] { return m_owner.FinalCount() > 0; }, 60000);
        ASSERT_EQ(m_owner.FinalCount(), 1);
        EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded) << m_owner.Last().strText;
    }

    CAtftpdServer m_server;
    CTempDir m_dir;
    CPollEventLoop m_loop;
    CTftpSession m_session{m_loop};
    CRecordingOwner m_owner;
    std::string m_strContents;
};

TEST_P(AtftpdServerTest, UploadAndDownloadArriveByteForByte) {
    WriteFileBytes(m_dir / "upload.bin", m_strContents);
    m_session.StartUpload(Loopback(m_server.Port()), (m_dir / "upload.bin").c_str(),
                          UpgradeFileType::Firmware, false, &m_owner);
    RunToEnd();
    EXPECT_EQ(ReadFileBytesOnceComplete(m_server.PathOf("upload.bin"), m_strContents.size()),
              m_strContents);

    m_owner.vecReports.clear();
    WriteFileBytes(m_server.PathOf("download.bin"), m_strContents);
    m_session.StartDownload(Loopback(m_server.Port()), "download.bin", m_dir.Path().c_str(),
                            &m_owner);
    RunToEnd();
    EXPECT_EQ(ReadFileBytes(m_dir / "download.bin"), m_strContents);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AtftpdServerTest, ::testing::Values(0, 512, 513, 200000),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "Bytes" + std::to_string(info.param);
                         });

}  // namespace
