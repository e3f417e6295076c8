#include <filesystem>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/tftp/session_fixture.h"

namespace {

// The largest file that 65535 blocks can carry: 65534 full blocks and a last one of 511 bytes.
constexpr std::size_t LARGEST_FILE = 33553919;

using LargeTransferTest = SessionTest;

TEST_F(LargeTransferTest, LargestFileGoesUpInBlocks1To65535) {
    const std::string strPath = LocalPath("largest.bin");
    WriteFileBytes(strPath, "");
    std::filesystem::resize_file(strPath, LARGEST_FILE);
    m_pSession->StartUpload(Server(), strPath.c_str(), UpgradeFileType::Firmware, false, &m_owner);
    RunToEnd();
    EXPECT_EQ(m_owner.Last().strText, "\r\nFile upload complete. Bytes sent: 33553919\r\n");
    ASSERT_EQ(m_server.Packets().size(), 65536U);
    EXPECT_EQ(DescribeTftpPacket(m_server.Packets().back().strBytes), "DATA 65535 511");
    EXPECT_EQ(m_server.Uploaded("largest.bin"), std::string(LARGEST_FILE, '\0'));
}

TEST_F(LargeTransferTest, LargestFileComesDownInBlocks1To65535) {
    m_server.AddFile("largest.bin", std::string(LARGEST_FILE, 'z'));
    StartDownload("largest.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_owner.Last().strText, "\r\nFile download complete. Bytes received: 33553919.\r\n");
    ASSERT_EQ(m_server.Packets().size(), 65536U);
    EXPECT_EQ(DescribeTftpPacket(m_server.Packets().back().strBytes), "ACK 65535");
    EXPECT_EQ(ReadFileBytes(m_dir / "largest.bin"), std::string(LARGEST_FILE, 'z'));
}

// A full block 65535 would need a block 0 after it: the download ends there instead of
// wrapping, tells the server, and keeps the 65534 blocks before it in the partial file.
TEST_F(LargeTransferTest, DownloadThatNeedsMoreThan65535BlocksEndsAtBlock65535) {
    m_server.AddFile("huge.bin", std::string(LARGEST_FILE + 1, 'z'));
    StartDownload("huge.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_owner.Last().strText, "\r\nUnable to receive file larger than 33553919 bytes.\r\n");
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    ASSERT_EQ(m_server.Packets().size(), 65536U);
    const auto itLast = m_server.Packets().end() - 1;
    EXPECT_EQ(DescribeTftpPacket((itLast - 1)->strBytes), "ACK 65534");
    EXPECT_EQ(DescribeTftpPacket(itLast->strBytes), "ERROR 3 File too large for the block numbers");
    EXPECT_EQ(std::filesystem::file_size(m_dir / "huge.bin.part"), 65534U * 512U);
    ExpectNothingPending();
}

}  // namespace
