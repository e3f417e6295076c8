// Transfers that ask for options, against the fake server on virtual time: what the server grants
// is what the transfer runs with, a server that ignores or refuses options still gets the file,
// and an acknowledgement that grants more than was asked ends the transfer.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/tftp/session_fixture.h"
#include "tftp/tftp_options.h"

namespace fs = std::filesystem;

namespace {

std::string UploadComplete(std::size_t uBytes) {
    return "\r\nFile upload complete. Bytes sent: " + std::to_string(uBytes) + "\r\n";
}

std::string DownloadComplete(std::size_t uBytes) {
    return "\r\nFile download complete. Bytes received: " + std::to_string(uBytes) + ".\r\n";
}

const std::string STARTING = "Starting TFTP session\r\n";
const std::string NONE_GRANTED = "Options: none granted; plain transfer.\r\n";

class OptionsTest : public SessionTest {
protected:
    void Upload(const CTftpOptions& options, const std::string& strContents) {
        m_pSession->SetOptions(options);
        StartUpload("name.bin", strContents);
        RunToEnd();
    }
    void Download(const CTftpOptions& options, const std::string& strContents) {
        m_server.AddFile("remote.bin", strContents);
        m_pSession->SetOptions(options);
        StartDownload("remote.bin", m_dir.Path().string().c_str());
        RunToEnd();
    }
    std::string Downloaded() const { return ReadFileBytes(m_dir / "remote.bin"); }
    // The reports of a transfer that went well, with the line that tells what was granted.
    std::vector<std::string> GrantedTexts(const std::string& strOptions,
                                          const std::string& strFinal) const {
        return {STARTING, ConnectedText(), strOptions, "Transferring data.", strFinal};
    }
    int Count(const std::string& strStart) const {
        const std::vector<std::string> vecLines = m_server.Transcript();
        return static_cast<int>(std::count_if(
            vecLines.begin(), vecLines.end(), [&strStart](const std::string& strLine) {
                return strLine.find(strStart) != std::string::npos;
            }));
    }
};

// Options set to nothing asked leave the request exactly as a plain client sends it.
TEST_F(OptionsTest, RequestWithNothingAskedIsThePlainRequest) {
    using namespace std::string_literals;
    Upload({}, "abc");
    EXPECT_EQ(m_owner.Texts(), NormalTexts(UploadComplete(3)));
    m_owner.vecReports.clear();
    Download({0, 0, false}, "abc");
    EXPECT_EQ(m_owner.Texts(), NormalTexts(DownloadComplete(3)));
    ASSERT_EQ(m_server.Packets().size(), 4U);
    EXPECT_EQ(m_server.Packets()[0].strBytes, "\0\2name.bin\0octet\0"s);
    EXPECT_EQ(m_server.Packets()[2].strBytes, "\0\1remote.bin\0octet\0"s);
}

struct CGrantCase {
    const char* pszName;
    bool bUpload;
    CTftpOptions options;
    std::size_t uSize;
    std::uint16_t uServerMaxBlock;
    std::string strOptionsLine;
    std::vector<std::string> vecTranscript;
};

void PrintTo(const CGrantCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class OptionGrantTest : public OptionsTest, public ::testing::WithParamInterface<CGrantCase> {};

// Blocks of the granted size, a window of blocks per ACK, and the size told in the request.
TEST_P(OptionGrantTest, TransferRunsWithWhatTheServerGranted) {
    const CGrantCase& test = GetParam();
    const std::string strContents = PatternBytes(test.uSize, 11);
    m_server.SetMaxBlockSize(test.uServerMaxBlock);
    if (test.bUpload) {
        Upload(test.options, strContents);
        EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
        EXPECT_EQ(m_owner.Texts(), GrantedTexts(test.strOptionsLine, UploadComplete(test.uSize)));
    } else {
        Download(test.options, strContents);
        EXPECT_EQ(Downloaded(), strContents);
        EXPECT_EQ(m_owner.Texts(), GrantedTexts(test.strOptionsLine, DownloadComplete(test.uSize)));
    }
    EXPECT_EQ(m_server.Transcript(), test.vecTranscript);
    const bool bSizeKnown = test.bUpload || test.options.bTransferSize;
    EXPECT_EQ(m_pSession->BytesExpected(), bSizeKnown ? static_cast<std::int64_t>(test.uSize) : -1);
    ExpectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(
    Grants, OptionGrantTest,
    ::testing::Values(
        CGrantCase{"UploadBlockSize",
                   true,
                   {1428, 0, false},
                   3000,
                   65464,
                   "Options: blksize 1428.\r\n",
                   {"0 WRQ name.bin octet blksize 1428", "0 DATA 1 1428", "0 DATA 2 1428",
                    "0 DATA 3 144"}},
        CGrantCase{"UploadWindowSize",
                   true,
                   {0, 3, false},
                   2000,
                   65464,
                   "Options: windowsize 3.\r\n",
                   {"0 WRQ name.bin octet windowsize 3", "0 DATA 1 512", "0 DATA 2 512",
                    "0 DATA 3 512", "0 DATA 4 464"}},
        CGrantCase{"UploadTransferSize",
                   true,
                   {0, 0, true},
                   1000,
                   65464,
                   "Options: tsize 1000.\r\n",
                   {"0 WRQ name.bin octet tsize 1000", "0 DATA 1 512", "0 DATA 2 488"}},
        CGrantCase{"UploadAll",
                   true,
                   {1428, 4, true},
                   6000,
                   65464,
                   "Options: blksize 1428, windowsize 4, tsize 6000.\r\n",
                   {"0 WRQ name.bin octet blksize 1428 windowsize 4 tsize 6000", "0 DATA 1 1428",
                    "0 DATA 2 1428", "0 DATA 3 1428", "0 DATA 4 1428", "0 DATA 5 288"}},
        CGrantCase{
            "UploadSmallerBlockSize",
            true,
            {1428, 0, false},
            2100,
            1024,
            "Options: blksize 1024.\r\n",
            {"0 WRQ name.bin octet blksize 1428", "0 DATA 1 1024", "0 DATA 2 1024", "0 DATA 3 52"}},
        CGrantCase{
            "DownloadBlockSize",
            false,
            {1000, 0, false},
            2500,
            65464,
            "Options: blksize 1000.\r\n",
            {"0 RRQ remote.bin octet blksize 1000", "0 ACK 0", "0 ACK 1", "0 ACK 2", "0 ACK 3"}},
        CGrantCase{"DownloadWindowSize",
                   false,
                   {0, 3, false},
                   1024,
                   65464,
                   "Options: windowsize 3.\r\n",
                   {"0 RRQ remote.bin octet windowsize 3", "0 ACK 0", "0 ACK 3"}},
        CGrantCase{"DownloadTransferSize",
                   false,
                   {0, 0, true},
                   700,
                   65464,
                   "Options: tsize 700.\r\n",
                   {"0 RRQ remote.bin octet tsize 0", "0 ACK 0", "0 ACK 1", "0 ACK 2"}},
        CGrantCase{"DownloadAll",
                   false,
                   {1000, 4, true},
                   9000,
                   65464,
                   "Options: blksize 1000, windowsize 4, tsize 9000.\r\n",
                   {"0 RRQ remote.bin octet blksize 1000 windowsize 4 tsize 0", "0 ACK 0",
                    "0 ACK 4", "0 ACK 8", "0 ACK 10"}},
        CGrantCase{"DownloadSmallerBlockSize",
                   false,
                   {1428, 0, false},
                   1500,
                   1024,
                   "Options: blksize 1024.\r\n",
                   {"0 RRQ remote.bin octet blksize 1428", "0 ACK 0", "0 ACK 1", "0 ACK 2"}}),
    [](const ::testing::TestParamInfo<CGrantCase>& info) { return info.param.pszName; });

// The image goes out with the options: its own size in the request, blocks of the granted size.
TEST_F(OptionsTest, PackagedUploadSendsTheImageWithItsSize) {
    WriteFileBytes(m_dir / "coders.hst", PatternBytes(5000, 3));
    m_pSession->SetOptions({1400, 8, true});
    m_pSession->StartUpload(Server(), LocalPath("coders.hst").c_str(), UpgradeFileType::VoiceCoders,
                            true, &m_owner);
    RunToEnd();
    const std::string strImage = ReadFileBytes(m_dir / "coders.~~~");
    ASSERT_EQ(strImage.size(), 5512U);
    EXPECT_EQ(m_server.Uploaded("ACBIN.HST"), strImage);
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 WRQ ACBIN.HST octet blksize 1400 windowsize 8 tsize 5512", "0 DATA 1 1400",
                     "0 DATA 2 1400", "0 DATA 3 1400", "0 DATA 4 1312"}));
    std::vector<std::string> vecExpected =
        GrantedTexts("Options: blksize 1400, windowsize 8, tsize 5512.\r\n", UploadComplete(5512));
    vecExpected.insert(vecExpected.begin(), "Compressing VOIP bin file. \r\n");
    EXPECT_EQ(m_owner.Texts(), vecExpected);
}

// Sizes around the block size and the window: the last block is short, and empty when the size is
// a multiple of the block size.
struct CEdgeCase {
    bool bUpload;
    std::size_t uSize;
};

void PrintTo(const CEdgeCase& test, std::ostream* pStream) {
    *pStream << (test.bUpload ? "upload of " : "download of ") << test.uSize << " bytes";
}

class OptionSizeTest : public OptionsTest, public ::testing::WithParamInterface<CEdgeCase> {};

constexpr std::size_t EDGE_BLOCK = 1000;
constexpr std::size_t EDGE_WINDOW = 4;

TEST_P(OptionSizeTest, EveryBlockOnceOneAckPerWindowAndTheSameBytes) {
    const CEdgeCase& test = GetParam();
    const std::string strContents = PatternBytes(test.uSize, 5);
    const CTftpOptions options{EDGE_BLOCK, EDGE_WINDOW, false};
    const std::size_t uBlocks = test.uSize / EDGE_BLOCK + 1;
    const int nWindows = static_cast<int>((uBlocks + EDGE_WINDOW - 1) / EDGE_WINDOW);
    if (test.bUpload) {
        Upload(options, strContents);
        EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
        EXPECT_EQ(m_owner.Last().strText, UploadComplete(test.uSize));
        EXPECT_EQ(Count("DATA"), static_cast<int>(uBlocks));
        const std::string strLast =
            "DATA " + std::to_string(uBlocks) + " " + std::to_string(test.uSize % EDGE_BLOCK);
        EXPECT_EQ(m_server.Transcript().back(), "0 " + strLast);
    } else {
        Download(options, strContents);
        EXPECT_EQ(Downloaded(), strContents);
        EXPECT_EQ(m_owner.Last().strText, DownloadComplete(test.uSize));
        EXPECT_EQ(Count("ACK"), 1 + nWindows);
        EXPECT_EQ(m_server.Transcript().back(), "0 ACK " + std::to_string(uBlocks));
    }
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Succeeded);
    ExpectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(Sizes, OptionSizeTest,
                         ::testing::Values(CEdgeCase{true, 0}, CEdgeCase{true, 1},
                                           CEdgeCase{true, 999}, CEdgeCase{true, 1000},
                                           CEdgeCase{true, 1001}, CEdgeCase{true, 4000},
                                           CEdgeCase{true, 12345}, CEdgeCase{false, 0},
                                           CEdgeCase{false, 1}, CEdgeCase{false, 999},
                                           CEdgeCase{false, 1000}, CEdgeCase{false, 1001},
                                           CEdgeCase{false, 4000}, CEdgeCase{false, 12345}));

// A server that knows no options answers the request as a plain one: so does the transfer.
TEST_F(OptionsTest, ServerThatIgnoresOptionsGetsAPlainUpload) {
    m_server.SetOptionPolicy(FakeOptionPolicy::Ignore);
    const std::string strContents = PatternBytes(1500, 2);
    Upload({1428, 4, true}, strContents);
    EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 WRQ name.bin octet blksize 1428 windowsize 4 tsize 1500", "0 DATA 1 512",
                     "0 DATA 2 512", "0 DATA 3 476"}));
    EXPECT_EQ(m_owner.Texts(), GrantedTexts(NONE_GRANTED, UploadComplete(1500)));
    ExpectNothingPending();
}

TEST_F(OptionsTest, ServerThatIgnoresOptionsGetsAPlainDownload) {
    m_server.SetOptionPolicy(FakeOptionPolicy::Ignore);
    const std::string strContents = PatternBytes(1500, 2);
    Download({1428, 4, true}, strContents);
    EXPECT_EQ(Downloaded(), strContents);
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 RRQ remote.bin octet blksize 1428 windowsize 4 tsize 0", "0 ACK 1",
                     "0 ACK 2", "0 ACK 3"}));
    EXPECT_EQ(m_owner.Texts(), GrantedTexts(NONE_GRANTED, DownloadComplete(1500)));
    EXPECT_EQ(m_pSession->BytesExpected(), -1);
    ExpectNothingPending();
}

const std::string REFUSED =
    "The server refused the options (Remote error: Options not supported); asking again without "
    "them.\r\n";

// ERROR 8 to a request with options: the same request once more without them, and a plain
// transfer.
TEST_F(OptionsTest, RefusedOptionsAreAskedOnceMoreWithoutThemForAnUpload) {
    m_server.SetOptionPolicy(FakeOptionPolicy::Refuse);
    const std::string strContents = PatternBytes(600, 2);
    Upload({1428, 4, false}, strContents);
    EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 WRQ name.bin octet blksize 1428 windowsize 4", "0 WRQ name.bin octet",
                     "0 DATA 1 512", "0 DATA 2 88"}));
    EXPECT_EQ(m_owner.Texts(), Texts({STARTING, REFUSED, ConnectedText(), "Transferring data.",
                                      UploadComplete(600)}));
    ExpectNothingPending();
}

TEST_F(OptionsTest, RefusedOptionsAreAskedOnceMoreWithoutThemForADownload) {
    m_server.SetOptionPolicy(FakeOptionPolicy::Refuse);
    const std::string strContents = PatternBytes(600, 2);
    Download({0, 0, true}, strContents);
    EXPECT_EQ(Downloaded(), strContents);
    EXPECT_EQ(m_server.Transcript(), Texts({"0 RRQ remote.bin octet tsize 0",
                                            "0 RRQ remote.bin octet", "0 ACK 1", "0 ACK 2"}));
    EXPECT_EQ(m_owner.Texts(), Texts({STARTING, REFUSED, ConnectedText(), "Transferring data.",
                                      DownloadComplete(600)}));
    ExpectNothingPending();
}

// A second refusal is the server's answer to a plain request: it ends the transfer.
TEST_F(OptionsTest, SecondRefusalEndsTheTransfer) {
    m_server.SetOptionPolicy(FakeOptionPolicy::RefuseEvery);
    Download({1428, 0, false}, "abc");
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 RRQ remote.bin octet blksize 1428", "0 RRQ remote.bin octet"}));
    EXPECT_EQ(m_owner.Texts(),
              Texts({STARTING, REFUSED, "Remote error: Options not supported\r\n"}));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_FALSE(fs::exists(m_dir / "remote.bin"));
    ExpectNothingPending();
}

struct CBadOackCase {
    const char* pszName;
    FakeOptionPolicy ePolicy;
    bool bUpload;
    std::string strFinal;
};

void PrintTo(const CBadOackCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class BadOackTest : public OptionsTest, public ::testing::WithParamInterface<CBadOackCase> {};

// The transfer ends before any data: ERROR 8 tells the server, the final report tells the operator,
// and a download leaves no file.
TEST_P(BadOackTest, IsRefusedWithError8AndAClearReport) {
    const CBadOackCase& test = GetParam();
    m_server.SetOptionPolicy(test.ePolicy);
    const CTftpOptions options{1428, 16, true};
    if (test.bUpload) {
        Upload(options, PatternBytes(3000, 1));
        EXPECT_EQ(m_server.Uploaded("name.bin"), "");
    } else {
        Download(options, PatternBytes(3000, 1));
        EXPECT_FALSE(fs::exists(m_dir / "remote.bin"));
        EXPECT_FALSE(fs::exists(m_dir / "remote.bin.part"));
    }
    ASSERT_EQ(m_server.Transcript().size(), 2U);
    EXPECT_EQ(m_server.Transcript()[1], "0 ERROR 8 Options not accepted");
    EXPECT_EQ(m_owner.Texts(), Texts({STARTING, test.strFinal}));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    ExpectNothingPending();
}

const std::string NOT_ASKED = "The server granted an option that was not asked for: timeout.\r\n";
const std::string LARGER = "The server granted blksize 1429, more than the 1428 asked.\r\n";

INSTANTIATE_TEST_SUITE_P(
    Acknowledgements, BadOackTest,
    ::testing::Values(
        CBadOackCase{"UploadOptionNotAsked", FakeOptionPolicy::GrantExtra, true, NOT_ASKED},
        CBadOackCase{"DownloadOptionNotAsked", FakeOptionPolicy::GrantExtra, false, NOT_ASKED},
        CBadOackCase{"UploadLargerValue", FakeOptionPolicy::GrantLarger, true, LARGER},
        CBadOackCase{"DownloadLargerValue", FakeOptionPolicy::GrantLarger, false, LARGER}),
    [](const ::testing::TestParamInfo<CBadOackCase>& info) { return info.param.pszName; });

struct COversizedDataCase {
    const char* pszName;
    std::size_t uDataLen;
    std::string strFinal;
};

void PrintTo(const COversizedDataCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class OversizedDataTest : public OptionsTest,
                          public ::testing::WithParamInterface<COversizedDataCase> {};

// Asked 1428, granted 1024: a DATA packet with more data than that ends the download with both
// sizes, whether it fits the buffer sized for the block asked or not.
TEST_P(OversizedDataTest, EndsTheDownloadNamingTheSizes) {
    const COversizedDataCase& test = GetParam();
    m_server.SetMaxBlockSize(1024);
    m_server.AddRule({2, FakeReply::SendInstead, TftpData(1, std::string(test.uDataLen, 'x'))});
    Download({1428, 0, false}, PatternBytes(3000, 4));
    EXPECT_EQ(m_owner.Texts(), GrantedTexts("Options: blksize 1024.\r\n", "\r\n" + test.strFinal));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_FALSE(fs::exists(m_dir / "remote.bin"));
    ExpectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, OversizedDataTest,
    ::testing::Values(
        COversizedDataCase{"WithinTheBuffer", 1400,
                           "Received a data block of 1400 bytes, larger than the block size of "
                           "1024 bytes.\r\n"},
        COversizedDataCase{"BeyondTheBuffer", 1500,
                           "Received a datagram larger than 1432 bytes, too large for the block "
                           "size of 1024 bytes.\r\n"}),
    [](const ::testing::TestParamInfo<COversizedDataCase>& info) { return info.param.pszName; });

struct CAnnouncedSizeCase {
    const char* pszName;
    std::string strAnnounced;
    std::size_t uSent;
    std::string strFinal;
    std::size_t uKeptInPart;
};

void PrintTo(const CAnnouncedSizeCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class AnnouncedSizeTest : public OptionsTest,
                          public ::testing::WithParamInterface<CAnnouncedSizeCase> {};

// The server's OACK announces a size that its blocks then belie. The download fails naming both
// sizes: one that sends less at its end, one that sends more at the first full block beyond the
// size announced, which is not written. What came stays in NAME.part; NAME is left as it was.
TEST_P(AnnouncedSizeTest, OtherSizeThanAnnouncedFailsAndLeavesTheFile) {
    const CAnnouncedSizeCase& test = GetParam();
    const std::string strContents = PatternBytes(test.uSent, 4);
    WriteFileBytes(m_dir / "remote.bin", "the operator's file");
    m_server.AddRule({1, FakeReply::SendInstead,
                      std::string("\0\6tsize\0", 8) + test.strAnnounced + std::string(1, '\0')});
    Download({0, 0, true}, strContents);
    EXPECT_EQ(m_owner.Texts(), GrantedTexts("Options: tsize " + test.strAnnounced + ".\r\n",
                                            "\r\n" + test.strFinal));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_EQ(Downloaded(), "the operator's file");
    EXPECT_EQ(ReadFileBytes(m_dir / "remote.bin.part"), strContents.substr(0, test.uKeptInPart));
    ExpectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(
    Lies, AnnouncedSizeTest,
    ::testing::Values(
        CAnnouncedSizeCase{"LessSent", "50000", 5000,
                           "The server announced 50000 bytes (tsize) but sent 5000.\r\n", 5000},
        CAnnouncedSizeCase{"MoreSentInOneShortBlock", "100", 300,
                           "The server announced 100 bytes (tsize) but sent 300.\r\n", 300},
        CAnnouncedSizeCase{"MoreSentInFullBlocks", "100", 5000,
                           "The server announced 100 bytes (tsize) but sent at least 512.\r\n", 0},
        CAnnouncedSizeCase{"MoreSentAfterTheSizeAnnounced", "1024", 5000,
                           "The server announced 1024 bytes (tsize) but sent at least 1536.\r\n",
                           1024}),
    [](const ::testing::TestParamInfo<CAnnouncedSizeCase>& info) { return info.param.pszName; });

// 65535 blocks of 8 bytes carry at most 524279 bytes; the windows run up to block 65535.
constexpr std::size_t LIMIT_8 = 524279;
const std::string SEND_LIMIT_8 = "Unable to send file larger than 524279 bytes.\r\n";

TEST_F(OptionsTest, SmallBlocksUploadUpToTheLastBlockNumber) {
    const std::string strContents = PatternBytes(LIMIT_8, 13);
    Upload({8, 16, false}, strContents);
    EXPECT_EQ(m_owner.Last().strText, UploadComplete(LIMIT_8));
    EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
    EXPECT_EQ(m_server.Transcript().back(), "0 DATA 65535 7");
}

// The limit of the granted block size is known only once the server answered: the file is refused
// then, and the server told.
TEST_F(OptionsTest, SmallBlocksRefuseAnUploadBeyondTheLastBlockNumber) {
    Upload({8, 16, false}, PatternBytes(LIMIT_8 + 1, 13));
    EXPECT_EQ(m_owner.Texts(), Texts({STARTING, SEND_LIMIT_8}));
    EXPECT_EQ(m_server.Transcript(), Texts({"0 WRQ name.bin octet blksize 8 windowsize 16",
                                            "0 ERROR 8 File too large for the block size"}));
    ExpectNothingPending();
}

TEST_F(OptionsTest, SmallBlocksDownloadUpToTheLastBlockNumber) {
    const std::string strContents = PatternBytes(LIMIT_8, 13);
    Download({8, 16, false}, strContents);
    EXPECT_EQ(m_owner.Last().strText, DownloadComplete(LIMIT_8));
    EXPECT_EQ(Downloaded(), strContents);
    EXPECT_EQ(m_server.Transcript().back(), "0 ACK 65535");
}

TEST_F(OptionsTest, SmallBlocksRefuseADownloadBeyondTheLastBlockNumber) {
    Download({8, 16, false}, PatternBytes(LIMIT_8 + 1, 13));
    EXPECT_EQ(m_owner.Last().strText, "\r\nUnable to receive file larger than 524279 bytes.\r\n");
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_FALSE(fs::exists(m_dir / "remote.bin"));
}

// A block lost inside a window: the server acknowledges the last block in order, once, and the
// upload goes on from the block after it at once, without waiting for its timer.
TEST_F(OptionsTest, UploadSendsAgainFromTheBlockAfterAnAckInsideTheWindow) {
    m_server.AddRule({3, FakeReply::Drop});
    const std::string strContents = PatternBytes(4000, 4);
    Upload({0, 4, false}, strContents);
    EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 WRQ name.bin octet windowsize 4", "0 DATA 1 512", "0 DATA 2 512",
                     "0 DATA 3 512", "0 DATA 4 512", "0 DATA 2 512", "0 DATA 3 512", "0 DATA 4 512",
                     "0 DATA 5 512", "0 DATA 6 512", "0 DATA 7 512", "0 DATA 8 416"}));
    ExpectNothingPending();
}

// The first block of a window lost: the server acknowledges the block before it again when it
// sees the gap, and the window goes again at once, without waiting for the timer.
TEST_F(OptionsTest, UploadSendsAWindowAgainAtOnceWhenItsFirstBlockIsLost) {
    m_server.AddRule({6, FakeReply::Drop});
    const std::string strContents = PatternBytes(4000, 4);
    Upload({0, 4, false}, strContents);
    EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
    const Texts vecTranscript = m_server.Transcript();
    ASSERT_EQ(vecTranscript.size(), 13U);
    EXPECT_EQ(Texts(vecTranscript.begin() + 9, vecTranscript.end()),
              Texts({"0 DATA 5 512", "0 DATA 6 512", "0 DATA 7 512", "0 DATA 8 416"}));
    ExpectNothingPending();
}

// Copies of the ACK that opened a window send it again once, not once each: the first copy may
// tell of a gap, the others tell nothing more.
TEST_F(OptionsTest, UploadSendsAWindowAgainOnlyOnceForCopiesOfItsAck) {
    m_server.AddRule({5, FakeReply::AnswerTwice});
    m_server.AddRule({6, FakeReply::SendInstead, TftpAck(4)});
    const std::string strContents = PatternBytes(4000, 4);
    Upload({0, 4, false}, strContents);
    EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
    EXPECT_EQ(Count("DATA"), 12);
    ExpectNothingPending();
}

// The ACK of a window lost: the timer sends the window again, and the transfer goes on.
TEST_F(OptionsTest, UploadSendsTheWindowAgainWhenItsAckIsLost) {
    m_server.AddRule({5, FakeReply::Drop});
    const std::string strContents = PatternBytes(4000, 4);
    Upload({0, 4, false}, strContents);
    EXPECT_EQ(m_server.Uploaded("name.bin"), strContents);
    EXPECT_EQ(m_owner.Last().strText, UploadComplete(4000));
    // A few windows more than the 8 blocks, never a storm.
    EXPECT_LE(Count("DATA"), 3 * 8);
    EXPECT_EQ(m_server.Transcript()[5], "5000 DATA 1 512");
    ExpectNothingPending();
}

// A window that comes twice: every block is written once, and the copies draw one ACK, not one
// each.
TEST_F(OptionsTest, DownloadWritesARepeatedWindowOnceAndAcknowledgesItOnce) {
    m_server.AddRule({2, FakeReply::AnswerTwice});
    const std::string strContents = PatternBytes(4000, 4);
    Download({0, 4, false}, strContents);
    EXPECT_EQ(Downloaded(), strContents);
    EXPECT_EQ(m_server.Transcript(), Texts({"0 RRQ remote.bin octet windowsize 4", "0 ACK 0",
                                            "0 ACK 4", "0 ACK 4", "0 ACK 8"}));
    ExpectNothingPending();
}

// Our ACK 0 lost: the server's OACK comes again and is acknowledged again.
TEST_F(OptionsTest, DownloadAcknowledgesARepeatedOack) {
    m_server.AddRule({2, FakeReply::Drop});
    m_server.SetRetransmission(1000, 3);
    const std::string strContents = PatternBytes(3000, 4);
    Download({1000, 4, false}, strContents);
    EXPECT_EQ(Downloaded(), strContents);
    EXPECT_EQ(m_server.Transcript(), Texts({"0 RRQ remote.bin octet blksize 1000 windowsize 4",
                                            "0 ACK 0", "1000 ACK 0", "1000 ACK 4"}));
}

// The ACK of a window lost on its way: the server waits, and the download acknowledges its last
// block in order again when its timer expires.
TEST_F(OptionsTest, DownloadAcknowledgesAgainWhenItsTimerExpires) {
    m_server.AddRule({3, FakeReply::Drop});
    const std::string strContents = PatternBytes(8000, 4);
    Download({1000, 4, false}, strContents);
    EXPECT_EQ(Downloaded(), strContents);
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 RRQ remote.bin octet blksize 1000 windowsize 4", "0 ACK 0", "0 ACK 4",
                     "5000 ACK 4", "5000 ACK 8", "5000 ACK 9"}));
}

// A block ahead of its turn is a gap: the last block in order is acknowledged, once, and nothing
// is written until the blocks come in order.
TEST_F(OptionsTest, DownloadAcknowledgesAGapOnceAndWritesOnlyInOrder) {
    m_server.AddRule({2, FakeReply::SendInstead, TftpData(3, std::string(1000, 'x'))});
    m_server.AddRule({3, FakeReply::SendBefore, TftpData(4, std::string(1000, 'y'))});
    m_server.SetRetransmission(1000, 3);
    const std::string strContents = PatternBytes(3000, 4);
    Download({1000, 4, false}, strContents);
    EXPECT_EQ(Downloaded(), strContents);
    EXPECT_EQ(m_server.Transcript(), Texts({"0 RRQ remote.bin octet blksize 1000 windowsize 4",
                                            "0 ACK 0", "0 ACK 0", "1000 ACK 4"}));
}

}  // namespace
