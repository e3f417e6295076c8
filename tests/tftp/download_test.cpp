#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/loopback_endpoint.h"
#include "tests/tftp/session_fixture.h"

namespace {

std::string DownloadComplete(std::size_t uBytes) {
    return "\r\nFile download complete. Bytes received: " + std::to_string(uBytes) + ".\r\n";
}

struct CSizeCase {
    std::size_t uSize;
    std::vector<std::string> vecTranscript;
};

void PrintTo(const CSizeCase& test, std::ostream* pStream) {
    *pStream << test.uSize << " bytes";
}

class DownloadSizeTest : public SessionTest, public ::testing::WithParamInterface<CSizeCase> {};

TEST_P(DownloadSizeTest, AcknowledgesEveryBlockOnceAndWritesTheFile) {
    const CSizeCase& test = GetParam();
    const std::string strContents = PatternBytes(test.uSize, 13);
    m_server.AddFile("name.bin", strContents);
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(), test.vecTranscript);
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), strContents);
    EXPECT_EQ(m_owner.Texts(), NormalTexts(DownloadComplete(test.uSize)));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
    EXPECT_EQ(m_owner.FinalCount(), 1);
    EXPECT_EQ(m_pSession->BytesTransferred(), test.uSize);
    EXPECT_EQ(m_pSession->BytesExpected(), -1);
    ExpectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DownloadSizeTest,
    ::testing::Values(CSizeCase{0, {"0 RRQ name.bin octet", "0 ACK 1"}},
                      CSizeCase{511, {"0 RRQ name.bin octet", "0 ACK 1"}},
                      CSizeCase{512, {"0 RRQ name.bin octet", "0 ACK 1", "0 ACK 2"}},
                      CSizeCase{1000, {"0 RRQ name.bin octet", "0 ACK 1", "0 ACK 2"}},
                      CSizeCase{1024, {"0 RRQ name.bin octet", "0 ACK 1", "0 ACK 2", "0 ACK 3"}}));

using DownloadTest = SessionTest;

TEST_F(DownloadTest, RemoteNameGoesOutWholeAndTheLocalFileTakesItsLastComponent) {
    m_server.AddFile("outer/inner/name.bin", "abc");
    StartDownload("outer/inner/name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(), Texts({"0 RRQ outer/inner/name.bin octet", "0 ACK 1"}));
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), "abc");
}

// POSIX only: the temporary folder's path on Windows is longer than a remote name may be.
#ifndef _WIN32
TEST_F(DownloadTest, WithoutLocalFolderTheLocalPathIsTheRemoteName) {
    const std::string strRemote = LocalPath("here.bin");
    m_server.AddFile(strRemote, "abc");
    StartDownload(strRemote, nullptr);
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(), Texts({"0 RRQ " + strRemote + " octet", "0 ACK 1"}));
    EXPECT_EQ(ReadFileBytes(strRemote), "abc");
}
#endif

// An existing file is emptied only when the server has answered with data.
TEST_F(DownloadTest, ExistingLocalFileIsUntouchedUntilTheFirstBlock) {
    WriteFileBytes(m_dir / "name.bin", "old contents");
    m_server.AddRule({1, FakeReply::SendInstead, TftpError(1, "File not found")});
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_owner.Texts(),
              Texts({"Starting TFTP session\r\n", "Remote error: File not found\r\n"}));
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), "old contents");

    m_owner.vecReports.clear();
    m_server.AddFile("name.bin", "new");
    m_server.AddRule({2, FakeReply::Answer, {}, FakeSource::TransferPort, 4000});
    StartDownload("name.bin", m_dir.Path().string().c_str());
    m_loop.RunUntil([] { return false; }, 3999);
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), "old contents");
    RunToEnd();
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), "new");
}

// The server repeats the block whose ACK it has not seen: the repeat of the block just written is
// acknowledged again, so a lost ACK is made good, but never written twice. An older block draws
// nothing.
TEST_F(DownloadTest, RepeatOfTheLastBlockIsAcknowledgedAgainButNotWritten) {
    m_server.AddFile("name.bin", PatternBytes(1500, 13));
    m_server.AddRule({2, FakeReply::AnswerTwice});
    m_server.AddRule({3, FakeReply::SendBefore, TftpData(1, PatternBytes(512, 13))});
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 RRQ name.bin octet", "0 ACK 1", "0 ACK 2", "0 ACK 2", "0 ACK 3"}));
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), PatternBytes(1500, 13));
    EXPECT_EQ(m_owner.Texts(), NormalTexts(DownloadComplete(1500)));
}

TEST_F(DownloadTest, ShortDataDatagramIsNeverWritten) {
    m_server.AddFile("name.bin", "abc");
    m_server.AddRule({1, FakeReply::SendBefore, std::string("\0\3\0", 3)});
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), "abc");
    EXPECT_EQ(m_owner.Texts(), NormalTexts(DownloadComplete(3)));
}

// The first DATA creates the file and counts as the answer, whatever its block number; block 1
// is still the one expected.
TEST_F(DownloadTest, FirstDataWithAnotherBlockNumberOpensTheTransferButIsIgnored) {
    m_server.AddRule({1, FakeReply::SendInstead, TftpData(2, "abc")});
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(), Texts({"0 RRQ name.bin octet"}));
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), "");
    EXPECT_EQ(m_owner.TextsWithoutDots(),
              NormalTexts("\r\nInactivity timeout occurred during file transfer.\r\n"));
    EXPECT_EQ(m_owner.Last().uTimeMs, 15000U);
}

// A stretch of 5000 ms without data that the server makes good starts the count of expiries
// again; three in a row end the download. Nothing is sent again on expiry.
TEST_F(DownloadTest, ThirdSilentStretchInARowEndsTheDownload) {
    m_server.AddFile("name.bin", PatternBytes(2000, 13));
    m_server.AddRule({2, FakeReply::Answer, {}, FakeSource::TransferPort, 6000});
    m_server.AddRule({3, FakeReply::Answer, {}, FakeSource::TransferPort, 16000});
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(), Texts({"0 RRQ name.bin octet", "0 ACK 1", "6000 ACK 2"}));
    EXPECT_EQ(m_owner.Last().strText, "\r\nInactivity timeout occurred during file transfer.\r\n");
    EXPECT_EQ(m_owner.Last().uTimeMs, 21000U);
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin.part"), PatternBytes(2000, 13).substr(0, 2 * 512));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "name.bin"));
    // The server's block 3 is still on its way; it reaches a closed socket.
    m_loop.RunUntil([] { return false; }, 1000);
    ExpectNothingPending();
}

TEST_F(DownloadTest, AckEndsTheDownload) {
    m_server.AddFile("name.bin", PatternBytes(1500, 13));
    m_server.AddRule({2, FakeReply::SendInstead, TftpAck(1)});
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_owner.Texts(),
              NormalTexts("\r\nUnexpected ACK packet received from TFTP server.\r\n"));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin.part"), PatternBytes(512, 13));
    ExpectNothingPending();
}

// What a failed download received goes to NAME.part, in place of an older one; the file of that
// name stays exactly as it was. A later download that completes takes the name.
TEST_F(DownloadTest, FailedDownloadLeavesTheExistingFileAndKeepsWhatCameInPart) {
    WriteFileBytes(m_dir / "name.bin", "the operator's file");
    WriteFileBytes(m_dir / "name.bin.part", std::string(5000, 'o'));
    m_server.AddFile("name.bin", PatternBytes(1500, 13));
    m_server.AddRule({3, FakeReply::SendInstead, TftpError(3, "Disk full")});
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_owner.Last().strText, "\r\nRemote error: Disk full\r\n");
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), "the operator's file");
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin.part"), PatternBytes(1024, 13));

    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), PatternBytes(1500, 13));
    EXPECT_EQ(m_dir.Names(), Texts({"name.bin"}));
}

struct CDestinationCase {
    const char* pszName;
    std::function<void(const std::filesystem::path&)> fnMake;
    const char* pszReason;
};

void PrintTo(const CDestinationCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class DownloadDestinationTest : public SessionTest,
                                public ::testing::WithParamInterface<CDestinationCase> {};

// Only a regular file is ever replaced: a folder, a pipe or a device of the local file's name
// ends the download at its first block, unacknowledged but told to the server, and is left as it
// was. A pipe would
// otherwise hold the program in open(2) for good.
TEST_P(DownloadDestinationTest, IsRefusedAndLeftAsItWas) {
    const CDestinationCase& test = GetParam();
    const std::filesystem::path path = m_dir / "name.bin";
    test.fnMake(path);
    const auto eTypeBefore = std::filesystem::symlink_status(path).type();
    m_server.AddFile("name.bin", "abc");
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_owner.Texts(),
              Texts({"Starting TFTP session\r\n",
                     "Unable to create file " + path.string() + ": " + test.pszReason + ".\r\n"}));
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 RRQ name.bin octet", "0 ERROR 0 Unable to create the file"}));
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), eTypeBefore);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "name.bin.part"));
    ExpectNothingPending();
}

const CDestinationCase DESTINATION_CASES[] = {
    {"Folder", [](const auto& path) { std::filesystem::create_directory(path); }, "Is a directory"},
#ifndef _WIN32
    {"NamedPipe", [](const auto& path) { mkfifo(path.c_str(), 0600); }, "Not a regular file"},
    {"LinkToADevice", [](const auto& path) { std::filesystem::create_symlink("/dev/null", path); },
     "Not a regular file"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, DownloadDestinationTest, ::testing::ValuesIn(DESTINATION_CASES),
                         [](const ::testing::TestParamInfo<CDestinationCase>& info) {
                             return info.param.pszName;
                         });

// A folder at NAME.part is refused under its own name, and left as it was.
TEST_F(DownloadTest, FolderAtThePartialNameIsRefusedByThatName) {
    const std::filesystem::path partial = m_dir / "name.bin.part";
    std::filesystem::create_directory(partial);
    m_server.AddFile("name.bin", "abc");
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_owner.Texts(),
              Texts({"Starting TFTP session\r\n",
                     "Unable to create file " + partial.string() + ": Is a directory.\r\n"}));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_TRUE(std::filesystem::is_directory(partial));
    EXPECT_EQ(m_dir.Names(), Texts({"name.bin.part"}));
    ExpectNothingPending();
}

// POSIX only: a symbolic link on Windows takes a privilege that a test cannot count on.
#ifndef _WIN32
enum class LinkKind { Symbolic, Hard };

struct CLinkCase {
    const char* pszName;
    const char* pszLinked;  // the name of the download where a link to another file stands
    LinkKind eLink;
    bool bServerFails;  // the server ends the transfer at block 3 with an ERROR
};

void PrintTo(const CLinkCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class DownloadLinkTest : public SessionTest, public ::testing::WithParamInterface<CLinkCase> {};

// A link at either name of a download is replaced, never written through: the file it leads to
// keeps every byte, whether the download completes or fails part way.
TEST_P(DownloadLinkTest, LinkIsReplacedAndItsFileKeepsItsBytes) {
    const CLinkCase& test = GetParam();
    WriteFileBytes(m_dir / "other.bin", "another file of the operator's");
    const std::filesystem::path link = m_dir / test.pszLinked;
    if (test.eLink == LinkKind::Symbolic) {
        std::filesystem::create_symlink("other.bin", link);
    } else {
        std::filesystem::create_hard_link(m_dir / "other.bin", link);
    }
    const std::string strContents = PatternBytes(1500, 13);
    m_server.AddFile("name.bin", strContents);
    if (test.bServerFails) {
        m_server.AddRule({3, FakeReply::SendInstead, TftpError(3, "Disk full")});
    }
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();

    EXPECT_EQ(ReadFileBytes(m_dir / "other.bin"), "another file of the operator's");
    const std::filesystem::path written =
        m_dir / (test.bServerFails ? "name.bin.part" : "name.bin");
    EXPECT_EQ(std::filesystem::symlink_status(written).type(), std::filesystem::file_type::regular);
    EXPECT_EQ(std::filesystem::hard_link_count(written), 1U);
    if (test.bServerFails) {
        EXPECT_EQ(m_owner.Last().strText, "\r\nRemote error: Disk full\r\n");
        EXPECT_EQ(ReadFileBytes(written), strContents.substr(0, 1024));
    } else {
        EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
        EXPECT_EQ(ReadFileBytes(written), strContents);
        EXPECT_FALSE(std::filesystem::exists(m_dir / "name.bin.part"));
    }
    // No new file of the download's own is left beside them.
    for (const std::string& strName : m_dir.Names()) {
        EXPECT_TRUE(strName == "other.bin" || strName == "name.bin" || strName == "name.bin.part")
            << strName;
    }
    ExpectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadLinkTest,
    ::testing::Values(CLinkCase{"SymlinkAtPart", "name.bin.part", LinkKind::Symbolic, false},
                      CLinkCase{"HardLinkAtPart", "name.bin.part", LinkKind::Hard, false},
                      CLinkCase{"SymlinkAtPartFailing", "name.bin.part", LinkKind::Symbolic, true},
                      CLinkCase{"HardLinkAtPartFailing", "name.bin.part", LinkKind::Hard, true},
                      CLinkCase{"SymlinkAtName", "name.bin", LinkKind::Symbolic, false},
                      CLinkCase{"HardLinkAtName", "name.bin", LinkKind::Hard, false}),
    [](const ::testing::TestParamInfo<CLinkCase>& info) { return info.param.pszName; });
#endif

TEST_F(DownloadTest, LocalFileThatCannotBeCreatedEndsTheDownload) {
    WriteFileBytes(m_dir / "plain", "a file, not a folder");
    m_server.AddFile("name.bin", "abc");
    const std::string strFolder = LocalPath("plain");
    StartDownload("name.bin", strFolder.c_str());
    RunToEnd();
#ifdef _WIN32
    // Windows tells a file among the folders of a path only as a missing folder, at the first
    // file made there.
    const std::string strProblem = strFolder + "\\name.bin.part: No such file or directory";
#else
    const std::string strProblem = strFolder + "/name.bin: Not a directory";
#endif
    EXPECT_EQ(m_owner.Texts(), Texts({"Starting TFTP session\r\n",
                                      "Unable to create file " + strProblem + ".\r\n"}));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_EQ(m_owner.Last().uTimeMs, 0U);
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 RRQ name.bin octet", "0 ERROR 0 Unable to create the file"}));
    ExpectNothingPending();
}

TEST_F(DownloadTest, WriteErrorEndsTheDownloadWithoutAcknowledgingTheBlock) {
    m_server.AddFile("name.bin", PatternBytes(1500, 13));
    m_files.nFailWriteNumber = 2;
    m_files.nError = ENOSPC;
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_owner.Texts(), NormalTexts("\r\nUnable to write file " + LocalPath("name.bin") +
                                           ": No space left on device.\r\n"));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 RRQ name.bin octet", "0 ACK 1", "0 ERROR 3 Disk full"}));
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin.part"), PatternBytes(512, 13));
    ExpectNothingPending();
}

TEST_F(DownloadTest, InterruptedAndShortWritesStillGiveTheWholeFile) {
    m_server.AddFile("name.bin", PatternBytes(5000, 13));
    m_files.bInterrupt = true;
    m_files.uWriteMax = 100;
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
    EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), PatternBytes(5000, 13));
}

TEST_F(DownloadTest, RemoteNameTooLongForTheRequestIsRefused) {
    StartDownload(std::string(44, 'n'), m_dir.Path().string().c_str());
    EXPECT_EQ(m_owner.Texts(), Texts({"Starting TFTP session\r\n",
                                      "Remote file name too long (at most 43 bytes).\r\n"}));
    EXPECT_TRUE(m_server.Packets().empty());
    ExpectNothingPending();
}

// Two downloads of one name into one folder (the same backup run twice, two gateways' cfg.ini):
// the first starts before the second and ends while the second runs. Each moves only its own bytes:
// the name holds what a download reported complete when it reports it, and what a failed one
// received is what NAME.part keeps.
class RacingDownloadTest : public SessionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RacingDownloadTest, EachMovesOnlyItsOwnBytes) {
    // Complete, the first ends before the second; failing, after the second completed.
    const bool bFirstFails = GetParam();
    const std::string strFirst = PatternBytes(bFirstFails ? 5000 : 1500, 21);
    const std::string strSecond = PatternBytes(1100, 22);
    m_server.AddFile("cfg.ini", strFirst);
    m_server.SetAnswerDelay(10);
    if (bFirstFails) {
        m_server.AddRule({6, FakeReply::SendInstead, TftpError(3, "Disk full")});
    }
    CFakeTftpServer second(m_loop, [this] { return m_loop.NowMs(); });
    ASSERT_TRUE(second.Start());
    second.AddFile("cfg.ini", strSecond);
    second.SetAnswerDelay(bFirstFails ? 3 : 15);
    CTftpSession secondSession(m_loop, m_sockets, m_files);
    CRecordingOwner secondOwner;

    const std::filesystem::path name = m_dir / "cfg.ini";
    std::string strAtNameWhenFirstEnded;
    m_owner.fnOnReport = [&](const CReport& report) {
        if (report.wParam == TFTP_STATUS_FINAL) {
            strAtNameWhenFirstEnded = ReadFileBytes(name);
        }
    };
    StartDownload("cfg.ini", m_dir.Path().string().c_str());
    m_loop.RunUntil([this] { return m_server.Packets().size() == 2; });
    secondSession.StartDownload(Loopback(second.Port()), "cfg.ini", m_dir.Path().string().c_str(),
                                &secondOwner);
    m_loop.RunUntil([&] { return m_owner.FinalCount() + secondOwner.FinalCount() == 2; }, 60000);

    ASSERT_EQ(secondOwner.Last().eOutcome, TftpOutcome::Succeeded);
    EXPECT_TRUE(ReadFileBytes(name) == strSecond);
    if (bFirstFails) {
        EXPECT_EQ(m_owner.Last().strText, "\r\nRemote error: Disk full\r\n");
        EXPECT_TRUE(ReadFileBytes(m_dir / "cfg.ini.part") == strFirst.substr(0, 5 * 512));
        EXPECT_EQ(m_dir.Names(), Texts({"cfg.ini", "cfg.ini.part"}));
    } else {
        EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
        EXPECT_TRUE(strAtNameWhenFirstEnded == strFirst);
        EXPECT_EQ(m_dir.Names(), Texts({"cfg.ini"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RacingDownloadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FirstFails" : "BothComplete";
                         });

}  // namespace
