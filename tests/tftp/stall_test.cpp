// Transfers that stall, against the fake server on virtual time: a stall that the server makes
// good, however late, lets the transfer go on; three retransmission periods without a new block
// accepted or acknowledged end it, whatever else the server sends meanwhile.

#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/tftp/session_fixture.h"
#include "tftp/tftp_options.h"

namespace {

const std::string INACTIVITY = "\r\nInactivity timeout occurred during file transfer.\r\n";

// How the server behaves, set up before the transfer starts.
struct CStallCase {
    const char* pszName;
    bool bUpload;
    CTftpOptions options;
    std::vector<CFakeRule> vecRules;
    // The server's own retransmission: its period, 0 for none.
    std::uint32_t uRetransmitMs;
    TftpOutcome eOutcome;
    std::uint64_t uEndMs;
};

void PrintTo(const CStallCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class StallTest : public SessionTest, public ::testing::WithParamInterface<CStallCase> {
protected:
    void Run(const CStallCase& test, const std::string& strContents) {
        for (const CFakeRule& rule : test.vecRules) {
            m_server.AddRule(rule);
        }
        if (test.uRetransmitMs != 0) {
            m_server.SetRetransmission(test.uRetransmitMs, 40);
        }
        m_pSession->SetOptions(test.options);
        if (test.bUpload) {
            StartUpload("name.bin", strContents);
        } else {
            m_server.AddFile("name.bin", strContents);
            StartDownload("name.bin", m_dir.Path().string().c_str());
        }
        RunToEnd();
    }
};

// A delayed answer stands for a DATA lost and sent again by the server 6 s later; a dropped
// packet for our ACK lost, which the server's retransmission makes good 6 s later. Each stall
// outlasts one retransmission period; three of them in one download, all made good, do not end
// it. After a stall made good, three silent periods in a row still do.
TEST_P(StallTest, EndsOnlyAfterThreeRetransmissionPeriodsWithoutProgress) {
    const CStallCase& test = GetParam();
    const std::string strContents = PatternBytes(6000, 5);
    Run(test, strContents);
    EXPECT_EQ(m_owner.FinalCount(), 1);
    ASSERT_EQ(m_owner.Last().eOutcome, test.eOutcome);
    EXPECT_EQ(m_owner.Last().uTimeMs, test.uEndMs);
    if (test.eOutcome == TftpOutcome::Succeeded) {
        EXPECT_EQ(ReadFileBytes(m_dir / "name.bin"), strContents);
    } else {
        EXPECT_EQ(m_owner.Last().strText, INACTIVITY);
    }
    EXPECT_TRUE(m_pSession->IsIdle());
    EXPECT_EQ(m_sockets.nOpen, 0);
}

INSTANTIATE_TEST_SUITE_P(
    LateServer, StallTest,
    ::testing::Values(CStallCase{"ThreeDataLostAndSentAgainLate",
                                 false,
                                 {},
                                 {{3, FakeReply::Answer, {}, FakeSource::TransferPort, 6000},
                                  {6, FakeReply::Answer, {}, FakeSource::TransferPort, 6000},
                                  {10, FakeReply::Answer, {}, FakeSource::TransferPort, 6000}},
                                 0,
                                 TftpOutcome::Succeeded,
                                 18000},
                      CStallCase{
                          "ThreeAcksLostAndDataSentAgainLate",
                          false,
                          {},
                          {{4, FakeReply::Drop}, {8, FakeReply::Drop}, {12, FakeReply::Drop}},
                          6000,
                          TftpOutcome::Succeeded,
                          18000},
                      CStallCase{"SilentAfterAStallMadeGood",
                                 false,
                                 {},
                                 {{3, FakeReply::Answer, {}, FakeSource::TransferPort, 6000},
                                  {5, FakeReply::GoSilent}},
                                 0,
                                 TftpOutcome::Failed,
                                 6000 + 15000}),
    [](const ::testing::TestParamInfo<CStallCase>& info) { return info.param.pszName; });

// The server stops moving on but repeats, every second, what it sent last: an old block, its
// OACK, a whole window, or the ACK that opened the window. Each repeat may draw an answer, yet
// none counts as progress: the transfer ends 15 s after its last new block.
INSTANTIATE_TEST_SUITE_P(
    RepeatingServer, StallTest,
    ::testing::Values(CStallCase{"DownloadGetsAnOldBlockAgain",
                                 false,
                                 {},
                                 {{3, FakeReply::GoSilent}},
                                 1000,
                                 TftpOutcome::Failed,
                                 15000},
                      CStallCase{"DownloadGetsItsOackAgain",
                                 false,
                                 {0, 0, true},
                                 {{2, FakeReply::GoSilent}},
                                 1000,
                                 TftpOutcome::Failed,
                                 15000},
                      CStallCase{"WindowedDownloadGetsAWindowAgain",
                                 false,
                                 {0, 4, false},
                                 {{3, FakeReply::GoSilent}},
                                 1000,
                                 TftpOutcome::Failed,
                                 15000},
                      CStallCase{"UploadGetsAnOldAckAgain",
                                 true,
                                 {},
                                 {{3, FakeReply::GoSilent}},
                                 1000,
                                 TftpOutcome::Failed,
                                 15000},
                      CStallCase{"WindowedUploadGetsTheAckOfTheWindowStartAgain",
                                 true,
                                 {0, 4, false},
                                 {{6, FakeReply::GoSilent}},
                                 1000,
                                 TftpOutcome::Failed,
                                 15000}),
    [](const ::testing::TestParamInfo<CStallCase>& info) { return info.param.pszName; });

}  // namespace
