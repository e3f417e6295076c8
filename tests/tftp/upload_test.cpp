#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/held_file_at.h"
#include "tests/tftp/session_fixture.h"

namespace {

std::string UploadComplete(std::size_t uBytes) {
    return "\r\nFile upload complete. Bytes sent: " + std::to_string(uBytes) + "\r\n";
}

struct CSizeCase {
    std::size_t uSize;
    std::vector<std::string> vecTranscript;
};

void PrintTo(const CSizeCase& test, std::ostream* pStream) {
    *pStream << test.uSize << " bytes";
}

class UploadSizeTest : public SessionTest, public ::testing::WithParamInterface<CSizeCase> {};

// Only a short block ends the upload, so a multiple of 512 (0 included) ends with an empty one.
TEST_P(UploadSizeTest, SendsEveryBlockOnceAndReportsTheBytesSent) {
    const CSizeCase& test = GetParam();
    const std::string strContents = PatternBytes(test.uSize, 7);
    StartUpload("name.bin", strContents);
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(), test.vecTranscript);
    EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
    EXPECT_EQ(m_owner.Texts(), NormalTexts(UploadComplete(test.uSize)));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
    EXPECT_EQ(m_owner.Last().uTimeMs, 0U);
    EXPECT_EQ(m_owner.FinalCount(), 1);
    ExpectNothingPending();
    // One packet per block and the request; nothing sent twice.
    EXPECT_EQ(m_sockets.nSends, static_cast<int>(test.vecTranscript.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, UploadSizeTest,
    ::testing::Values(
        CSizeCase{0, {"0 WRQ name.bin octet", "0 DATA 1 0"}},
        CSizeCase{1, {"0 WRQ name.bin octet", "0 DATA 1 1"}},
        CSizeCase{511, {"0 WRQ name.bin octet", "0 DATA 1 511"}},
        CSizeCase{512, {"0 WRQ name.bin octet", "0 DATA 1 512", "0 DATA 2 0"}},
        CSizeCase{513, {"0 WRQ name.bin octet", "0 DATA 1 512", "0 DATA 2 1"}},
        CSizeCase{1020, {"0 WRQ name.bin octet", "0 DATA 1 512", "0 DATA 2 508"}},
        CSizeCase{1024, {"0 WRQ name.bin octet", "0 DATA 1 512", "0 DATA 2 512", "0 DATA 3 0"}},
        CSizeCase{1500, {"0 WRQ name.bin octet", "0 DATA 1 512", "0 DATA 2 512", "0 DATA 3 476"}}));

using UploadTest = SessionTest;

// A lost DATA packet goes out again every 5000 ms, at most three times in all, and a valid ACK
// gives the next packet its own three tries.
TEST_F(UploadTest, LostBlocksAreSentAgainUnchanged) {
    m_server.AddRule({2, FakeReply::Drop});
    m_server.AddRule({3, FakeReply::Drop});
    m_server.AddRule({5, FakeReply::Drop});
    m_server.AddRule({6, FakeReply::Drop});
    const std::string strContents = PatternBytes(600, 7);
    StartUpload("name.bin", strContents);
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 WRQ name.bin octet", "0 DATA 1 512", "5000 DATA 1 512", "10000 DATA 1 512",
                     "10000 DATA 2 88", "15000 DATA 2 88", "20000 DATA 2 88"}));
    EXPECT_EQ(m_server.Packets()[2].strBytes, m_server.Packets()[1].strBytes);
    EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
    EXPECT_EQ(m_owner.Last().strText, UploadComplete(600));
    EXPECT_EQ(m_owner.Last().uTimeMs, 20000U);
    ExpectNothingPending();
}

TEST_F(UploadTest, ThirdExpiryWithoutAnAckEndsTheUpload) {
    m_server.AddRule({3, FakeReply::GoSilent});
    StartUpload("name.bin", PatternBytes(2000, 7));
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(), Texts({"0 WRQ name.bin octet", "0 DATA 1 512", "0 DATA 2 512",
                                            "5000 DATA 2 512", "10000 DATA 2 512"}));
    EXPECT_EQ(m_owner.Last().strText, "\r\nInactivity timeout occurred during file transfer.\r\n");
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_EQ(m_owner.Last().uTimeMs, 15000U);
    EXPECT_EQ(m_owner.FinalCount(), 1);
    ExpectNothingPending();
}

struct CStrayCase {
    const char* pszName;
    CFakeRule rule;
};

void PrintTo(const CStrayCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class UploadStrayTest : public SessionTest, public ::testing::WithParamInterface<CStrayCase> {};

// Datagrams that answer nothing the session waits for change nothing: no packet is sent again,
// no report is made, and the upload goes on as if they had not come.
TEST_P(UploadStrayTest, IsIgnoredWithoutResendOrReport) {
    m_server.AddRule(GetParam().rule);
    const std::string strContents = PatternBytes(1500, 7);
    StartUpload("name.bin", strContents);
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 WRQ name.bin octet", "0 DATA 1 512", "0 DATA 2 512", "0 DATA 3 476"}));
    EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
    EXPECT_EQ(m_owner.Texts(), NormalTexts(UploadComplete(1500)));
    ExpectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UploadStrayTest,
    ::testing::Values(
        CStrayCase{"SecondAck0", {1, FakeReply::AnswerTwice}},
        CStrayCase{"DuplicateAck", {2, FakeReply::AnswerTwice}},
        CStrayCase{"StaleAck", {3, FakeReply::AnswerStale}},
        CStrayCase{"AckAboveTheBlockSent", {2, FakeReply::SendBefore, TftpAck(9)}},
        CStrayCase{"DataDuringAnUpload", {2, FakeReply::SendBefore, TftpData(2, "abc")}},
        CStrayCase{"AckWithoutBlockNumber", {2, FakeReply::SendBefore, std::string("\0\4\0", 3)}},
        CStrayCase{"DataWithoutBlockNumber", {2, FakeReply::SendBefore, std::string("\0\3", 2)}},
        CStrayCase{"OneByte", {2, FakeReply::SendBefore, std::string("\0", 1)}},
        CStrayCase{"Empty", {2, FakeReply::SendBefore, std::string()}}),
    [](const ::testing::TestParamInfo<CStrayCase>& info) { return info.param.pszName; });

TEST_F(UploadTest, PathWithoutSeparatorIsSentUnderTheWholePath) {
    WriteFileBytes(m_dir / "plain.bin", "abc");
    char szCwd[4096] = "";
    ASSERT_NE(getcwd(szCwd, sizeof szCwd), nullptr);
    ASSERT_EQ(chdir(m_dir.Path().string().c_str()), 0);
    m_pSession->StartUpload(Server(), "plain.bin", UpgradeFileType::Firmware, false, &m_owner);
    ASSERT_EQ(chdir(szCwd), 0);
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(), Texts({"0 WRQ plain.bin octet", "0 DATA 1 3"}));
    EXPECT_EQ(m_server.Uploaded("plain.bin"), "abc");
}

TEST_F(UploadTest, RemoteNameOfFortyThreeCharactersFillsTheRequestBuffer) {
    const std::string strName(43, 'n');
    StartUpload(strName, "abc");
    RunToEnd();
    ASSERT_FALSE(m_server.Packets().empty());
    EXPECT_EQ(m_server.Packets()[0].strBytes.size(), 52U);
    EXPECT_EQ(m_server.Uploaded(strName), "abc");
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
}

TEST_F(UploadTest, ProgressAndByteCountsDuringTheTransfer) {
    m_server.SetAnswerDelay(1000);
    std::vector<std::uint64_t> vecSent;
    m_owner.fnOnReport = [&](const CReport& report) {
        if (report.strText == ".") {
            vecSent.push_back(m_pSession->BytesTransferred());
        }
    };
    StartUpload("name.bin", PatternBytes(3600, 7));
    EXPECT_EQ(m_pSession->BytesExpected(), 3600);
    RunToEnd();
    // ACK 0 comes at 1000 and starts the dots; ACK 8, the last, at 9000.
    EXPECT_EQ(m_owner.Texts(), Texts({"Starting TFTP session\r\n", ConnectedText(),
                                      "Transferring data.", ".", ".", UploadComplete(3600)}));
    std::vector<std::uint64_t> vecTimes;
    for (const CReport& report : m_owner.vecReports) {
        EXPECT_EQ(report.wParam, report.uTimeMs == 9000 ? 1U : 0U);
        vecTimes.push_back(report.uTimeMs);
    }
    EXPECT_EQ(vecTimes, std::vector<std::uint64_t>({0, 1000, 1000, 4000, 7000, 9000}));
    EXPECT_EQ(vecSent, std::vector<std::uint64_t>({3 * 512, 6 * 512}));
    EXPECT_EQ(m_pSession->BytesTransferred(), 3600U);
}

struct CUnopenableCase {
    const char* pszName;
    int (*pfnMake)(const char* pszPath);  // nullptr: nothing of that name exists
    const char* pszReason;
};

void PrintTo(const CUnopenableCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class UnopenableFileTest : public SessionTest,
                           public ::testing::WithParamInterface<CUnopenableCase> {};

// Only a regular file is sent; a named pipe is refused at once instead of holding the program in
// open(2) until something writes to it.
TEST_P(UnopenableFileTest, EndsWithAReportBeforeAnySocketIsOpened) {
    const CUnopenableCase& test = GetParam();
    const std::string strPath = LocalPath("name.bin");
    if (test.pfnMake != nullptr) {
        ASSERT_EQ(test.pfnMake(strPath.c_str()), 0);
    }
    m_pSession->StartUpload(Server(), strPath.c_str(), UpgradeFileType::Firmware, false, &m_owner);
    EXPECT_EQ(m_owner.Texts(),
              Texts({"Unable to open file " + strPath + ": " + test.pszReason + ".\r\n"}));
    EXPECT_EQ(m_owner.Last().wParam, TFTP_STATUS_FINAL);
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_EQ(m_sockets.nSends, 0);
    ExpectNothingPending();
    EXPECT_TRUE(m_server.Packets().empty());
}

const CUnopenableCase UNOPENABLE_CASES[] = {
    {"Missing", nullptr, "No such file or directory"},
    {"Folder", [](const char* psz) { return std::filesystem::create_directory(psz) ? 0 : -1; },
     "Is a directory"},
#ifndef _WIN32
    {"NamedPipe", [](const char* psz) { return mkfifo(psz, 0600); }, "Not a regular file"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, UnopenableFileTest, ::testing::ValuesIn(UNOPENABLE_CASES),
                         [](const ::testing::TestParamInfo<CUnopenableCase>& info) {
                             return info.param.pszName;
                         });

// The file is read ahead 64 KiB at a time: the second read fails after 128 blocks have gone out.
TEST_F(UploadTest, ReadErrorAfterBlock128EndsTheUpload) {
    m_files.nFailReadNumber = 2;
    StartUpload("name.bin", PatternBytes(200000, 7));
    RunToEnd();
    EXPECT_EQ(m_server.Transcript().back(), "0 DATA 128 512");
    EXPECT_EQ(m_server.Transcript().size(), 129U);
    EXPECT_EQ(m_owner.Texts(), NormalTexts("\r\nUnable to read file " + LocalPath("name.bin") +
                                           ": Input/output error.\r\n"));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    ExpectNothingPending();
}

class HeldImageUploadTest : public SessionTest {
protected:
    // Writes strContents as an image and holds it; then another file takes its name, where the
    // system lets it.
    CHeldFile HoldImage(const std::string& strContents) {
        WriteFileBytes(m_dir / "fw.~~~", strContents);
        CHeldFile image = HeldFileAt(m_dir / "fw.~~~");
        WriteFileBytes(m_dir / "other.~~~", std::string(strContents.size(), 'o'));
        std::error_code error;
        std::filesystem::rename(m_dir / "other.~~~", m_dir / "fw.~~~", error);
        return image;
    }
};

// A window whose first block is lost across a chunk of read-ahead goes again from the bytes held,
// read by position: blocks of 512 in windows of 3 put blocks 127 to 129 into one window around
// the first 64 KiB, and the gap at 127 sends the window again from before the chunk in memory.
TEST_F(HeldImageUploadTest, WindowGoesAgainFromTheHeldBytes) {
    const std::string strImage = PatternBytes(70000, 6);
    const CHeldFile image = HoldImage(strImage);
    m_server.AddRule({128, FakeReply::Drop});
    m_pSession->SetOptions({0, 3, false});
    m_pSession->StartSend(Server(), image, "GATEFIRM.BIN", &m_owner);
    RunToEnd();
    EXPECT_EQ(m_server.Uploaded("GATEFIRM.BIN"), strImage);
    EXPECT_EQ(m_owner.Last().strText, UploadComplete(strImage.size()));
    EXPECT_EQ(m_files.nSeeks, 0);
    ExpectNothingPending();
}

struct CHeldFaultCase {
    const char* pszName;
    int CFaultyFileApi::*pnFailNumber;
    int nFailNumber;
    int nError;
    std::size_t uPacketsSent;  // the request and the blocks
    const char* pszFinal;      // the final report with "PATH" for the image's path
    bool bLackedDescriptor;
};

void PrintTo(const CHeldFaultCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class HeldImageFaultTest : public HeldImageUploadTest,
                           public ::testing::WithParamInterface<CHeldFaultCase> {};

// A held image that cannot be read ends the upload as a file does, under the image's path; one
// for which no descriptor is left is a failure that the end of another transfer mends.
TEST_P(HeldImageFaultTest, EndsTheUploadNamingTheImage) {
    const CHeldFaultCase& test = GetParam();
    const CHeldFile image = HoldImage(PatternBytes(200000, 7));
    m_files.*test.pnFailNumber = test.nFailNumber;
    m_files.nError = test.nError;
    m_pSession->StartSend(Server(), image, "GATEFIRM.BIN", &m_owner);
    RunToEnd();
    std::string strFinal = test.pszFinal;
    strFinal.replace(strFinal.find("PATH"), 4, image.Path());
    EXPECT_EQ(m_owner.Last().strText, strFinal);
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_EQ(m_pSession->LackedDescriptor(), test.bLackedDescriptor);
    EXPECT_EQ(m_server.Transcript().size(), test.uPacketsSent);
    ExpectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HeldImageFaultTest,
    ::testing::Values(CHeldFaultCase{"NoDescriptorLeft", &CFaultyFileApi::nFailDuplicateNumber, 1,
                                     EMFILE, 0,
                                     "Unable to open file PATH: Too many open files.\r\n", true},
                      CHeldFaultCase{"SecondReadFails", &CFaultyFileApi::nFailReadNumber, 2, EIO,
                                     129, "\r\nUnable to read file PATH: Input/output error.\r\n",
                                     false}),
    [](const ::testing::TestParamInfo<CHeldFaultCase>& info) { return info.param.pszName; });

// 65535 blocks carry at most 65534 full ones and a short last one.
TEST_F(UploadTest, FileTooLargeForBlockNumbersIsRefusedBeforeTheRequest) {
    const std::string strPath = LocalPath("huge.bin");
    WriteFileBytes(strPath, "");
    std::filesystem::resize_file(strPath, 33553920);
    m_pSession->StartUpload(Server(), strPath.c_str(), UpgradeFileType::Firmware, false, &m_owner);
    EXPECT_EQ(m_owner.Texts(), Texts({"Unable to send file larger than 33553919 bytes.\r\n"}));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_EQ(m_sockets.nSends, 0);
    ExpectNothingPending();
}

TEST_F(UploadTest, RemoteNameTooLongForTheRequestIsRefused) {
    StartUpload(std::string(44, 'n'), "abc");
    EXPECT_EQ(m_owner.Texts(), Texts({"Starting TFTP session\r\n",
                                      "Remote file name too long (at most 43 bytes).\r\n"}));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_EQ(m_sockets.nSends, 0);
    ExpectNothingPending();
}

}  // namespace
