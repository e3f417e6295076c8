// A transfer that its owner ends before the final report, by destroying the session or by starting
// another transfer: the server is sent one ERROR so that it can drop the partial file at once,
// and the owner gets no report of that end. A transfer that ended on its own is never cancelled.

#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/tftp/session_fixture.h"

namespace {

const std::string CANCELLED = "ERROR 0 Transfer cancelled";

enum class OwnerEnd : std::uint8_t { Destroy, StartAnother };

enum class Sent : std::uint8_t {
    Nothing,
    ToTransferPort,  // the server's answers come from there
    ToRequestPort,   // the server has not answered yet
};

struct CCancelCase {
    const char* pszName;
    bool bUpload;
    // What the server does with one packet; the transfer stands still or has ended one second
    // later, when the owner ends it.
    CFakeRule rule;
    OwnerEnd eEnd;
    Sent eSent;
};

void PrintTo(const CCancelCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class CancelTest : public SessionTest, public ::testing::WithParamInterface<CCancelCase> {
protected:
    void Start(bool bUpload) {
        if (bUpload) {
            StartUpload("name.bin", PatternBytes(5000, 3));
        } else {
            m_server.AddFile("name.bin", PatternBytes(5000, 3));
            StartDownload("name.bin", m_dir.Path().string().c_str());
        }
    }
    void End(OwnerEnd eEnd) {
        if (eEnd == OwnerEnd::Destroy) {
            m_pSession.reset();
        } else {
            // The next transfer goes to a server of its own, which takes no notice of it: the
            // first server then receives only what the end of its transfer sent.
            ASSERT_TRUE(m_other.Start());
            m_other.AddRule({1, FakeReply::Drop});
            m_pSession->StartDownload(Loopback(m_other.Port()), "other.bin",
                                      m_dir.Path().string().c_str(), &m_owner);
        }
        // Lets the server take in what the end sent.
        m_loop.RunUntil([] { return false; }, 0);
    }

    CFakeTftpServer m_other{m_loop, [this] { return m_loop.NowMs(); }};
};

TEST_P(CancelTest, SendsOneErrorOnlyForATransferUnderWay) {
    const CCancelCase& test = GetParam();
    m_server.AddRule(test.rule);
    Start(test.bUpload);
    m_loop.RunUntil([] { return false; }, 1000);
    const std::size_t uBefore = m_server.Packets().size();
    const int nFinalBefore = m_owner.FinalCount();
    End(test.eEnd);
    const std::vector<CFakePacket> vecAfter(m_server.Packets().begin() + uBefore,
                                            m_server.Packets().end());
    if (test.eSent == Sent::Nothing) {
        EXPECT_TRUE(vecAfter.empty());
    } else {
        ASSERT_EQ(vecAfter.size(), 1U);
        EXPECT_EQ(DescribeTftpPacket(vecAfter[0].strBytes), CANCELLED);
        EXPECT_EQ(vecAfter[0].bToListenPort, test.eSent == Sent::ToRequestPort);
        // From the socket of the transfer that it ends.
        EXPECT_EQ(vecAfter[0].uFromPort, m_server.Packets()[0].uFromPort);
    }
    EXPECT_EQ(m_owner.FinalCount(), nFinalBefore);
    if (test.eEnd == OwnerEnd::StartAnother) {
        EXPECT_EQ(m_other.Transcript(), Texts({"1000 RRQ other.bin octet"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CancelTest,
    ::testing::Values(CCancelCase{"DestroyedMidUpload",
                                  true,
                                  {3, FakeReply::Drop},
                                  OwnerEnd::Destroy,
                                  Sent::ToTransferPort},
                      CCancelCase{"DestroyedMidDownload",
                                  false,
                                  {3, FakeReply::Drop},
                                  OwnerEnd::Destroy,
                                  Sent::ToTransferPort},
                      CCancelCase{"AnotherStartedMidUpload",
                                  true,
                                  {3, FakeReply::Drop},
                                  OwnerEnd::StartAnother,
                                  Sent::ToTransferPort},
                      CCancelCase{"AnotherStartedMidDownload",
                                  false,
                                  {3, FakeReply::Drop},
                                  OwnerEnd::StartAnother,
                                  Sent::ToTransferPort},
                      CCancelCase{"DestroyedBeforeTheServerAnswered",
                                  true,
                                  {1, FakeReply::Drop},
                                  OwnerEnd::Destroy,
                                  Sent::ToRequestPort},
                      CCancelCase{"DestroyedAfterItCompleted",
                                  false,
                                  {1, FakeReply::Answer},
                                  OwnerEnd::Destroy,
                                  Sent::Nothing},
                      CCancelCase{"DestroyedAfterItFailed",
                                  true,
                                  {2, FakeReply::SendInstead, TftpError(3, "Disk full")},
                                  OwnerEnd::Destroy,
                                  Sent::Nothing},
                      CCancelCase{"AnotherStartedAfterItFailed",
                                  false,
                                  {2, FakeReply::SendInstead, TftpError(3, "Disk full")},
                                  OwnerEnd::StartAnother,
                                  Sent::Nothing}),
    [](const ::testing::TestParamInfo<CCancelCase>& info) { return info.param.pszName; });

// Inside its final report a transfer is over: an owner that destroys the session or starts
// another transfer there cancels nothing. Inside a progress report it is under way.
TEST_F(CancelTest, OwnerThatEndsTheTransferInsideAReportCancelsOnlyOneUnderWay) {
    for (const bool bFinal : {true, false}) {
        SCOPED_TRACE(bFinal ? "final report" : "progress report");
        m_pSession = std::make_unique<CTftpSession>(m_loop, m_sockets);
        m_owner.fnOnReport = [&](const CReport& report) {
            if (IsFinalOutcome(report.eOutcome) == bFinal && report.strText != "." &&
                m_owner.vecReports.size() >= 2) {
                m_pSession.reset();
            }
        };
        const std::size_t uBefore = m_server.Packets().size();
        m_server.AddRule({static_cast<unsigned>(uBefore) + 2, FakeReply::SendInstead,
                          TftpError(3, "Disk full")});
        StartUpload("name.bin", PatternBytes(5000, 3));
        m_loop.RunUntil([] { return false; }, 1000);
        EXPECT_EQ(m_pSession, nullptr);
        EXPECT_EQ(DescribeTftpPacket(m_server.Packets().back().strBytes) == CANCELLED, !bFinal);
        m_owner.vecReports.clear();
    }
}

}  // namespace
