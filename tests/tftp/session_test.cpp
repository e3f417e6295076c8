/*
 * Runs uploads and downloads of a TFTP session against a fake server on virtual time and checks
 * how they behave when something goes wrong: silence, foreign or malformed datagrams, socket
 * failures, and an owner that deletes or restarts the session while it is being told something. A
 * test first gives the server rules or the sockets a failure, then starts the transfer and runs
 * the loop, because the start itself already opens the socket and sends the request. The results
 * are read from the server's transcript, which shows what was sent and when, and from the owner's
 * recorded reports with their texts, outcomes and times. Tests that act in the middle of a
 * transfer hang a callback on the owner, which runs inside the report. ExpectNothingPending()
 * closes most tests, so that leftovers of a finished transfer count as a failure too.
 */
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ipv4_address.h"
#include "tests/support/file_bytes.h"
#include "tests/tftp/session_fixture.h"

namespace {

// The line end in front closes the line that "Transferring data." and its dots began, so a report
// made after the connection starts with one and an earlier report does not.
const std::string UPLOADED_1500 = "\r\nFile upload complete. Bytes sent: 1500\r\n";
const std::string STARTING = "Starting TFTP session\r\n";
const std::string CONNECTION_TIMEOUT =
    "Inactivity timeout occurred while attempting to establish a connection.\r\n";

// An entry is the virtual time in ms, the packet kind, then the block number and its data size.
// 1500 bytes are 512 + 512 + 476, and the short third block ends the upload without an empty
// fourth.
const std::vector<std::string> NORMAL_TRANSCRIPT_1500 = {"0 WRQ name.bin octet", "0 DATA 1 512",
                                                         "0 DATA 2 512", "0 DATA 3 476"};

using TftpSessionTest = SessionTest;

// The request goes out once and is never repeated; the report comes with no line end in front
// because no progress dots have started.
TEST_F(TftpSessionTest, ServerThatNeverAnswersEndsTheUploadAfter5000Ms) {
    // Rules number the packets as the server gets them, from 1: packet 1 is the request, packet 2
    // is DATA 1, packet 3 is DATA 2.
    m_server.AddRule({1, FakeReply::GoSilent});
    StartUpload("name.bin", "abc");
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(), Texts({"0 WRQ name.bin octet"}));
    EXPECT_EQ(m_owner.Texts(), Texts({"Starting TFTP session\r\n", CONNECTION_TIMEOUT}));
    // One waiting period of 5000 ms is all the request gets, unlike a DATA block, which is sent up
    // to three times before the upload gives up.
    EXPECT_EQ(m_owner.Last().uTimeMs, 5000U);
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    ExpectNothingPending();
}

TEST_F(TftpSessionTest, ServerThatNeverAnswersEndsTheDownloadAfter5000MsWithoutAFile) {
    m_server.AddRule({1, FakeReply::GoSilent});
    StartDownload("name.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(), Texts({"0 RRQ name.bin octet"}));
    EXPECT_EQ(m_owner.Texts(), Texts({"Starting TFTP session\r\n", CONNECTION_TIMEOUT}));
    EXPECT_EQ(m_owner.Last().uTimeMs, 5000U);
    // Sending the request must not create the local file, or a server that is down would leave an
    // empty one behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "name.bin"));
    ExpectNothingPending();
}

struct CSenderCase {
    const char* pszName;
    CFakeRule rule;
    std::vector<std::string> vecTranscript;
    std::vector<std::string> vecTexts;  // empty: the texts of a normal upload of 1500 bytes
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// failure messages instead of a dump of the struct's bytes.
void PrintTo(const CSenderCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class SenderCheckTest : public SessionTest, public ::testing::WithParamInterface<CSenderCase> {};

// A datagram from another port or address than the server's is dropped without a report: the
// session waits on and sends its packet again when the timer expires.
TEST_P(SenderCheckTest, ForeignDatagramChangesNothing) {
    const CSenderCase& test = GetParam();
    m_server.AddRule(test.rule);
    StartUpload("name.bin", std::string(1500, 'x'));
    RunToEnd();
    EXPECT_EQ(m_server.Transcript(), test.vecTranscript);
    // Dots are left out because a case that waits 5000 ms for a resend also collects a progress
    // dot, while a case that ends at 0 ms has none; both can then be held against the same texts.
    EXPECT_EQ(m_owner.TextsWithoutDots(),
              test.vecTexts.empty() ? NormalTexts(UPLOADED_1500) : test.vecTexts);
    ExpectNothingPending();
}

// SendInstead withholds the true answer, so the foreign one must leave the session waiting: in the
// first case ACK 1 comes from the wrong port, and DATA 1 goes out again at 5000 ms. SendBefore
// puts the foreign datagram in front of the true answer, so the transcript has to be the
// undisturbed one, all at 0 ms.
const CSenderCase SENDER_CASES[] = {
    CSenderCase{"AckFromAnotherPort",
                {2, FakeReply::SendInstead, TftpAck(1), FakeSource::OtherPort},
                {"0 WRQ name.bin octet", "0 DATA 1 512", "5000 DATA 1 512", "5000 DATA 2 512",
                 "5000 DATA 3 476"},
                {}},
    CSenderCase{"AckFromAnotherAddress",
                {3, FakeReply::SendInstead, TftpAck(2), FakeSource::OtherAddress},
                {"0 WRQ name.bin octet", "0 DATA 1 512", "0 DATA 2 512", "5000 DATA 2 512",
                 "5000 DATA 3 476"},
                {}},
    CSenderCase{"ErrorFromAnotherPort",
                {2, FakeReply::SendBefore, TftpError(0, "stray"), FakeSource::OtherPort},
                NORMAL_TRANSCRIPT_1500,
                {}},
    // Nothing that the session drops may fix the server's port, nor end the
    // transfer, whatever its size.
    CSenderCase{"RuntFromAnotherPortBeforeTheFirstAnswer",
                {1, FakeReply::SendBefore, std::string(1, '\0'), FakeSource::OtherPort},
                NORMAL_TRANSCRIPT_1500,
                {}},
    CSenderCase{"ShortAckFromAnotherPortBeforeTheFirstAnswer",
                {1, FakeReply::SendBefore, std::string("\0\4\0", 3), FakeSource::OtherPort},
                NORMAL_TRANSCRIPT_1500,
                {}},
    CSenderCase{"StaleAckFromAnotherPortBeforeTheFirstAnswer",
                {1, FakeReply::SendBefore, TftpAck(7), FakeSource::OtherPort},
                NORMAL_TRANSCRIPT_1500,
                {}},
    CSenderCase{
        "OversizedFromAnotherPort",
        {3, FakeReply::SendBefore, TftpData(2, std::string(596, 'x')), FakeSource::OtherPort},
        NORMAL_TRANSCRIPT_1500,
        {}},
// Wine tells a datagram from 127.0.0.2 as one from 127.0.0.1 (a bare Winsock program shows it), so
// under Wine these cannot be told from the server's own answers; real Windows reports the sender.
#ifndef _WIN32
    CSenderCase{"OversizedFromAnotherAddressBeforeTheFirstAnswer",
                {1, FakeReply::SendBefore, std::string(600, '\0'), FakeSource::OtherAddress},
                NORMAL_TRANSCRIPT_1500,
                {}},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, SenderCheckTest, ::testing::ValuesIn(SENDER_CASES),
                         [](const ::testing::TestParamInfo<CSenderCase>& info) {
                             // The name becomes part of the test's name, so it has to be unique in
                             // its list and made of letters, digits and underscores.
                             return info.param.pszName;
                         });

struct CEndingCase {
    const char* pszName;
    unsigned nPacket;  // 1: instead of the first answer; 3: in the middle of the transfer
    std::string strDatagram;
    std::string strText;  // the final report, without the line end that the dots put in front
};

void PrintTo(const CEndingCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class EndingDatagramTest : public SessionTest, public ::testing::WithParamInterface<CEndingCase> {};

TEST_P(EndingDatagramTest, EndsTheUploadWithItsReport) {
    const CEndingCase& test = GetParam();
    // The true answer is withheld, so the end can come only from this datagram and not from the
    // transfer running to completion.
    m_server.AddRule({test.nPacket, FakeReply::SendInstead, test.strDatagram});
    StartUpload("name.bin", std::string(1500, 'x'));
    RunToEnd();
    // At packet 1 nothing has been connected yet, so the report follows the starting text directly
    // and has no line end in front. At packet 3 the connection and "Transferring data." have been
    // reported, and the line they left open must be closed first.
    const std::vector<std::string> vecExpected =
        test.nPacket == 1 ? Texts({"Starting TFTP session\r\n", test.strText})
                          : NormalTexts("\r\n" + test.strText);
    EXPECT_EQ(m_owner.Texts(), vecExpected);
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    // The datagram ends the upload on arrival; a time of 5000 or more would mean that a timer had
    // done it.
    EXPECT_EQ(m_owner.Last().uTimeMs, 0U);
    EXPECT_EQ(m_owner.FinalCount(), 1);
    ExpectNothingPending();
}

// Explicit lengths keep the zero bytes that a plain literal would be cut at. The opcode is the
// first two bytes, high byte first, so "\1\0" is 1 * 256 + 0 = 256, and two bytes are enough to
// refuse it. The limit of 516 is a header of 4 plus a block of 512; TftpData with 596 bytes makes
// 600. The first answer of 600 zero bytes shows that the size is judged before the opcode.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndingDatagramTest,
    ::testing::Values(
        CEndingCase{"ErrorWithItsZero", 1, TftpError(2, "Access violation"),
                    "Remote error: Access violation\r\n"},
        CEndingCase{"ErrorWithoutItsZero", 3, TftpError(3, "Disk full", false),
                    "Remote error: Disk full\r\n"},
        CEndingCase{"ErrorWithoutText", 3, TftpError(0, ""), "Remote error: \r\n"},
        CEndingCase{"ErrorWithoutErrorCode", 1, std::string("\0\5\0", 3), "Remote error: \r\n"},
        CEndingCase{"Opcode1", 3, std::string("\0\1x\0octet\0", 10),
                    "Unknown TFTP packet (opcode = 1) received from TFTP server.\r\n"},
        CEndingCase{"Opcode6", 1, std::string("\0\6\0\0", 4),
                    "Unknown TFTP packet (opcode = 6) received from TFTP server.\r\n"},
        CEndingCase{"ShortUnknownOpcode", 3, std::string("\1\0", 2),
                    "Unknown TFTP packet (opcode = 256) received from TFTP server.\r\n"},
        CEndingCase{"Oversized", 3, TftpData(2, std::string(596, 'x')),
                    "Received a datagram larger than 516 bytes, too large for the block size of "
                    "512 bytes.\r\n"},
        CEndingCase{"OversizedFirstAnswer", 1, std::string(600, '\0'),
                    "Received a datagram larger than 516 bytes, too large for the block size of "
                    "512 bytes.\r\n"}),
    [](const ::testing::TestParamInfo<CEndingCase>& info) { return info.param.pszName; });

TEST_F(TftpSessionTest, ErrorTextIsReportedUpToItsZeroByte) {
    // The length 13 counts 5 letters, the zero byte and 7 more letters; without it the string
    // would stop at the zero and the test would prove nothing.
    m_server.AddRule({1, FakeReply::SendInstead, TftpError(1, std::string("short\0ignored", 13))});
    StartUpload("name.bin", "abc");
    RunToEnd();
    EXPECT_EQ(m_owner.Last().strText, "Remote error: short\r\n");
}

TEST_F(TftpSessionTest, ErrorWithTheLongestTextFitsTheReport) {
    // 511 characters are the most that fit: 4 bytes of header, the text and its closing zero make
    // 516, the largest datagram that is accepted.
    const std::string strText(511, 'e');
    m_server.AddRule({1, FakeReply::SendInstead, TftpError(1, strText)});
    StartUpload("name.bin", "abc");
    RunToEnd();
    EXPECT_EQ(m_owner.Last().strText, "Remote error: " + strText + "\r\n");
}

// A notification that finds nothing to read is no failure.
TEST_F(TftpSessionTest, SpuriousNotificationsAreHarmless) {
    // The answer to the request is held back for 1000 ms, so the socket is open but empty during
    // the two direct calls below.
    m_server.AddRule({1, FakeReply::Answer, {}, FakeSource::TransferPort, 1000});
    StartUpload("name.bin", std::string(1500, 'x'));
    m_pSession->OnSocketReadable();
    m_pSession->OnSocketReadable();
    RunToEnd();
    EXPECT_EQ(m_owner.Texts(), NormalTexts(UPLOADED_1500));
    // Nothing is left to read once the session is idle, and an idle session has no socket.
    m_pSession->OnSocketReadable();
    // A notification after the end must not bring a second final report.
    EXPECT_EQ(m_owner.FinalCount(), 1);
}

TEST_F(TftpSessionTest, TextThatIsNoDottedAddressFailsAtTheRequest) {
    WriteFileBytes(m_dir / "x", "abc");
    m_pSession->StartUpload({DottedIPv4OrBroadcast("gateway.example"), m_server.Port()},
                            LocalPath("x").c_str(), UpgradeFileType::Firmware, false, &m_owner);
    // The loop has not been run: the failure is reported before StartUpload returns.
    EXPECT_EQ(m_owner.Texts(),
              Texts({"Starting TFTP session\r\n", "Unable to send write request on socket.\r\n"}));
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    ExpectNothingPending();
}

// One failure put into the socket layer, and the reports and end time it must lead to.
struct CSeamCase {
    const char* pszName;
    bool bFailOpen;
    // Which send fails, counted from 1 with the request as the first; 0 lets them all through. The
    // receive number below works the same way.
    int nFailSend;
    int nFailRecv;
    int nError;
    unsigned nDropPacket;  // the server loses this packet; 0: none
    // An empty entry marks the place of the connection report, which cannot be written into a
    // table because it names a port chosen at run time.
    std::vector<std::string> vecTexts;
    std::uint64_t uEndMs;
};

void PrintTo(const CSeamCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class SocketFailureTest : public SessionTest, public ::testing::WithParamInterface<CSeamCase> {};

TEST_P(SocketFailureTest, EndsTheTransferWithItsReport) {
    const CSeamCase& test = GetParam();
    m_sockets.bFailOpen = test.bFailOpen;
    m_sockets.nFailSendNumber = test.nFailSend;
    m_sockets.nFailRecvNumber = test.nFailRecv;
    m_sockets.nError = test.nError;
    if (test.nDropPacket != 0) {
        m_server.AddRule({test.nDropPacket, FakeReply::Drop});
    }
    StartUpload("name.bin", std::string(1500, 'x'));
    RunToEnd();
    // An empty text stands for the report of the connection, whose port is known only now.
    std::vector<std::string> vecExpected = test.vecTexts;
    for (std::string& strText : vecExpected) {
        strText = strText.empty() ? ConnectedText() : strText;
    }
    EXPECT_EQ(m_owner.TextsWithoutDots(), vecExpected);
    EXPECT_EQ(m_owner.Last().eOutcome, TftpOutcome::Failed);
    EXPECT_EQ(m_owner.Last().uTimeMs, test.uEndMs);
    ExpectNothingPending();
}

// Send 1 is the request and send 2 is DATA 1. In "BlockSentAgain" the server loses packet 2, so
// send 3 is DATA 1 going out again at 5000 ms, and the failure is reported then. In "Receive" the
// first read takes ACK 0, so the connection is already reported when the second read fails. The
// error number is built from the constant because its value differs between systems.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketFailureTest,
    ::testing::Values(
        CSeamCase{"Socket", true, 0, 0, EMFILE, 0, {STARTING, "Unable to create socket.\r\n"}, 0},
        CSeamCase{"Request",
                  false,
                  1,
                  0,
                  ENETUNREACH,
                  0,
                  {STARTING, "Unable to send write request on socket.\r\n"},
                  0},
        CSeamCase{
            "FirstBlock",
            false,
            2,
            0,
            ENOBUFS,
            0,
            {STARTING, "", "Transferring data.", "\r\nUnable to send data buffer on socket.\r\n"},
            0},
        CSeamCase{
            "BlockSentAgain",
            false,
            3,
            0,
            ENOBUFS,
            2,
            {STARTING, "", "Transferring data.", "\r\nUnable to send data buffer on socket.\r\n"},
            5000},
        CSeamCase{"Receive",
                  false,
                  0,
                  2,
                  ECONNREFUSED,
                  0,
                  {STARTING, "", "Transferring data.",
                   "\r\nError " + std::to_string(ECONNREFUSED) +
                       " encountered receiving UDP packet.\r\n"},
                  0}),
    [](const ::testing::TestParamInfo<CSeamCase>& info) { return info.param.pszName; });

// Refuses to watch any socket, as a failed asynchronous selection would.
class CRefusingLoop final : public IEventLoop {
public:
    // Timers and wakes go on to the wrapped loop, so time runs as usual and only the watching of a
    // socket fails.
    explicit CRefusingLoop(IEventLoop& inner) : m_inner(inner) {}
    TimerId SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) override {
        return m_inner.SetTimer(uDelayMs, eKind, std::move(fnProc));
    }
    void KillTimer(TimerId uTimerId) override { m_inner.KillTimer(uTimerId); }
    bool WatchSocket(SocketHandle, ISocketOwner*) override { return false; }
    void UnwatchSocket(SocketHandle hSocket) override { m_inner.UnwatchSocket(hSocket); }
    std::uint64_t NowMs() const override { return m_inner.NowMs(); }
    WakeId AddWake(WakeProc fnProc, std::error_code& error) override {
        return m_inner.AddWake(std::move(fnProc), error);
    }
    void RemoveWake(WakeId uWakeId) override { m_inner.RemoveWake(uWakeId); }
    void Wake(WakeId uWakeId) override { m_inner.Wake(uWakeId); }

private:
    // Borrowed: the wrapped loop has to outlive this object.
    IEventLoop& m_inner;
};

TEST_F(TftpSessionTest, NotificationThatCannotBeSetUpEndsTheTransfer) {
    CRefusingLoop loop(m_loop);
    // Declared after the loop it uses, so it is destroyed before it. The fixture's own session is
    // bound to the plain loop and takes no part here.
    CTftpSession session(loop, m_sockets);
    WriteFileBytes(m_dir / "name.bin", "abc");
    session.StartUpload(Server(), LocalPath("name.bin").c_str(), UpgradeFileType::Firmware, false,
                        &m_owner);
    EXPECT_EQ(m_owner.Texts(),
              Texts({STARTING, "Unable to set up asynchronous notification.\r\n"}));
    // The transfer has to end before any request reaches the server, since no answer to it could
    // be noticed.
    EXPECT_TRUE(m_server.Packets().empty());
    ExpectNothingPending();
}

// The earlier transfer ends with its timers and socket; none of them reaches the next one, which
// starts from nothing even when it is started from inside the final report.
TEST_F(TftpSessionTest, NewTransferRightAfterTheFinalReportStartsAfresh) {
    // Packets are numbered across both transfers: 1 to 3 are the first one's request, DATA 1 and
    // DATA 2, and 4 is the request of the second.
    m_server.AddRule({3, FakeReply::SendInstead, TftpError(3, "Disk full")});
    // The second transfer waits 4000 ms for its first answer. Dots come every 3000 ms, so a dot
    // timer left over from the first transfer would go off within that wait and show up in the
    // texts.
    m_server.AddRule({4, FakeReply::Answer, {}, FakeSource::TransferPort, 4000});
    WriteFileBytes(m_dir / "second.bin", "second");
    const std::string strSecond = LocalPath("second.bin");
    m_owner.fnOnReport = [&](const CReport& report) {
        // Only the first transfer's ending matches this text, so the second one's final report
        // starts no third transfer.
        if (report.strText == "\r\nRemote error: Disk full\r\n") {
            m_pSession->StartUpload(Server(), strSecond.c_str(), UpgradeFileType::Firmware, false,
                                    &m_owner);
        }
    };
    StartUpload("first.bin", std::string(1500, 'x'));
    // The first final report only opens the second transfer, so the loop has to go on until there
    // are two; 60000 ms bounds the wait if the second never ends.
    m_loop.RunUntil([this] { return m_owner.FinalCount() == 2; }, 60000);
    // Each transfer has a server port of its own.
    ASSERT_GE(m_owner.vecReports.size(), 2U);
    // ConnectedText() serves for the second transfer below, so the first one's text is taken from
    // its own report and checked by its fixed beginning.
    const std::string strFirstConnected = m_owner.vecReports[1].strText;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(strFirstConnected.rfind("Connected to IP 127.0.0.1, socket ", 0), 0U);
    EXPECT_EQ(m_owner.Texts(),
              Texts({STARTING, strFirstConnected, "Transferring data.",
                     "\r\nRemote error: Disk full\r\n", STARTING, ConnectedText(),
                     "Transferring data.", "\r\nFile upload complete. Bytes sent: 6\r\n"}));
    EXPECT_EQ(m_owner.Last().uTimeMs, 4000U);
    EXPECT_EQ(m_server.Transcript(), Texts({"0 WRQ first.bin octet", "0 DATA 1 512", "0 DATA 2 512",
                                            "0 WRQ second.bin octet", "4000 DATA 1 6"}));
    // Both transfers came from their own socket.
    EXPECT_NE(m_server.Packets()[3].uFromPort, m_server.Packets()[0].uFromPort);
    EXPECT_EQ(m_server.Uploaded("second.bin"), "second");
    ExpectNothingPending();
}

TEST_F(TftpSessionTest, DeletedSessionReportsNothingAndNoTimerTouchesIt) {
    // Losing DATA 2 keeps the upload from finishing at 0 ms, so it is still under way when the
    // session is deleted.
    m_server.AddRule({3, FakeReply::Drop});
    StartUpload("name.bin", std::string(1500, 'x'));
    m_loop.RunUntil([this] { return m_loop.NowMs() >= 4000; });
    const std::size_t uReports = m_owner.vecReports.size();
    m_pSession.reset();
    // The condition is never met, so the loop runs its full 60000 ms, longer than the 15000 ms in
    // which a stalled transfer would have used up its tries.
    m_loop.RunUntil([] { return false; }, 60000);
    EXPECT_EQ(m_owner.vecReports.size(), uReports);
    EXPECT_EQ(m_owner.FinalCount(), 0);
    ExpectNothingPending();
}

// The owner may end everything while it handles a report, the session included.
TEST_F(TftpSessionTest, SessionDeletedByItsOwnerInsideAReportStopsThere) {
    // The three texts reach the owner by different ways: from inside StartUpload, from the arrival
    // of ACK 0, and from the dot timer. Each way has to stop touching the session once the owner's
    // callback returns.
    for (const char* pszText : {"Starting TFTP session\r\n", "Transferring data.", "."}) {
        SCOPED_TRACE(pszText);
        // The round before has destroyed its session, so each round makes a new one; clearing the
        // reports keeps an old text from passing for this round's last.
        m_pSession = std::make_unique<CTftpSession>(m_loop, m_sockets);
        m_owner.vecReports.clear();
        // Without a delay the upload would end at 0 ms and no dot would ever come. With 2000 ms,
        // ACK 0 arrives 2000 ms after the start and the first dot 3000 ms later, while DATA 2
        // still waits for its ACK.
        m_server.SetAnswerDelay(2000);
        const std::string strText = pszText;
        m_owner.fnOnReport = [&](const CReport& report) {
            if (report.strText == strText) {
                m_pSession.reset();
            }
        };
        StartUpload("name.bin", std::string(1500, 'x'));
        m_loop.RunUntil([] { return false; }, 60000);
        ASSERT_FALSE(m_owner.vecReports.empty());
        // The report that destroyed the session must be the last one, though the loop ran on for a
        // minute of virtual time.
        EXPECT_EQ(m_owner.vecReports.back().strText, strText);
        EXPECT_EQ(m_pSession, nullptr);
        ExpectNothingPending();
    }
}

// The datagrams waiting on the socket are taken together; one that ends the transfer ends the
// taking too, even when the owner destroys the session in its final report.
TEST_F(TftpSessionTest, DatagramsWaitingBehindTheFinalReportAreNotTaken) {
    // The server answers DATA 1 with the error and then with the true ACK, so the ACK is what
    // waits behind the final report.
    m_server.AddRule({2, FakeReply::SendBefore, TftpError(3, "Disk full")});
    m_owner.fnOnReport = [&](const CReport& report) {
        if (IsFinalOutcome(report.eOutcome)) {
            m_pSession.reset();
        }
    };
    StartUpload("name.bin", std::string(1500, 'x'));
    m_loop.RunUntil([] { return false; }, 60000);
    EXPECT_EQ(m_owner.FinalCount(), 1);
    EXPECT_EQ(m_owner.Last().strText, "\r\nRemote error: Disk full\r\n");
    EXPECT_EQ(m_pSession, nullptr);
    ExpectNothingPending();
}

// Where the final report comes from: the start itself, a datagram, or an expiry.
enum class FinalFrom : std::uint8_t { Start, Datagram, Expiry };
// What the owner does inside the first final report.
enum class OwnerAct : std::uint8_t { Destroy, StartAnother };

struct CFinalCase {
    const char* pszName;
    FinalFrom eFrom;
    OwnerAct eAct;
};

void PrintTo(const CFinalCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class OwnerInsideTheFinalReportTest : public SessionTest,
                                      public ::testing::WithParamInterface<CFinalCase> {};

// The final report comes once the session has let go of everything: an owner may destroy it
// there, or start the next transfer, which runs from nothing.
TEST_P(OwnerInsideTheFinalReportTest, FindsTheSessionIdleAndMayEndOrReuseIt) {
    const CFinalCase& test = GetParam();
    // Each branch arranges one source of the first final report, before the transfer starts.
    switch (test.eFrom) {
        case FinalFrom::Start:
            // The socket cannot be opened, so the final report is made while StartUpload is still
            // running, and a restart from it is a call nested in the first.
            m_sockets.bFailOpen = true;
            m_sockets.nError = EMFILE;
            break;
        case FinalFrom::Datagram:
            m_server.AddRule({2, FakeReply::SendInstead, TftpError(3, "Disk full")});
            break;
        case FinalFrom::Expiry:
            // One lost packet is enough for an expiry, because the request is not sent again: the
            // final report comes at 5000 ms.
            m_server.AddRule({1, FakeReply::Drop});
            break;
    }
    WriteFileBytes(m_dir / "second.bin", "second");
    const std::string strSecond = LocalPath("second.bin");
    // Both starting values fail the checks further down, so a callback that never gets to the
    // first final report cannot pass unnoticed.
    bool bIdle = false;
    int nOpen = -1;
    m_owner.fnOnReport = [&](const CReport& report) {
        // The count already includes the report being handled, so it is 1 only during the first
        // final report. Without this test the restarted transfer's own ending would start yet
        // another.
        if (report.wParam != TFTP_STATUS_FINAL || m_owner.FinalCount() != 1) {
            return;
        }
        // The state is read before the owner acts, since the session may be gone or busy again
        // afterwards.
        bIdle = m_pSession->IsIdle();
        nOpen = m_sockets.nOpen;
        if (test.eAct == OwnerAct::Destroy) {
            m_pSession.reset();
            return;
        }
        // The second transfer needs a working socket; only the failed-start cases had this set.
        m_sockets.bFailOpen = false;
        m_pSession->StartUpload(Server(), strSecond.c_str(), UpgradeFileType::Firmware, false,
                                &m_owner);
    };
    StartUpload("first.bin", std::string(1500, 'x'));
    const int nFinals = test.eAct == OwnerAct::Destroy ? 1 : 2;
    m_loop.RunUntil([&] { return m_owner.FinalCount() == nFinals; }, 60000);
    // Runs on for 10000 ms, past a retransmission period of 5000 ms, so that a timer left behind
    // or a surplus final report would still show.
    m_loop.RunUntil([] { return false; }, 10000);
    EXPECT_TRUE(bIdle);
    EXPECT_EQ(nOpen, 0);
    EXPECT_EQ(m_owner.FinalCount(), nFinals);
    if (test.eAct == OwnerAct::Destroy) {
        EXPECT_EQ(m_pSession, nullptr);
    } else {
        EXPECT_EQ(m_owner.Last().strText, "\r\nFile upload complete. Bytes sent: 6\r\n");
        EXPECT_EQ(m_server.Uploaded("second.bin"), "second");
    }
    ExpectNothingPending();
}

// Three sources times two acts. In "RestartedAtATimeout", for example, the rule uses up packet 1,
// the first transfer ends at 5000 ms, and the second one's request is packet 2, which no rule
// touches.
INSTANTIATE_TEST_SUITE_P(
    Ends, OwnerInsideTheFinalReportTest,
    ::testing::Values(
        CFinalCase{"DestroyedAtAFailedStart", FinalFrom::Start, OwnerAct::Destroy},
        CFinalCase{"DestroyedAtARemoteError", FinalFrom::Datagram, OwnerAct::Destroy},
        CFinalCase{"DestroyedAtATimeout", FinalFrom::Expiry, OwnerAct::Destroy},
        CFinalCase{"RestartedAtAFailedStart", FinalFrom::Start, OwnerAct::StartAnother},
        CFinalCase{"RestartedAtARemoteError", FinalFrom::Datagram, OwnerAct::StartAnother},
        CFinalCase{"RestartedAtATimeout", FinalFrom::Expiry, OwnerAct::StartAnother}),
    [](const ::testing::TestParamInfo<CFinalCase>& info) { return info.param.pszName; });

// A transfer started inside a progress report of another ends that one as a destruction would:
// the owner hears nothing more of it, and the new one runs from nothing.
TEST_F(TftpSessionTest, TransferStartedInsideAProgressReportEndsTheOneUnderWay) {
    WriteFileBytes(m_dir / "second.bin", "second");
    const std::string strSecond = LocalPath("second.bin");
    // The second transfer reports its connection too; without this flag that report would start
    // another transfer, and so on without end.
    bool bStarted = false;
    m_owner.fnOnReport = [&](const CReport& report) {
        if (report.report.eCode == TftpReportCode::Connected && !bStarted) {
            bStarted = true;
            m_pSession->StartUpload(Server(), strSecond.c_str(), UpgradeFileType::Firmware, false,
                                    &m_owner);
        }
    };
    StartUpload("first.bin", std::string(1500, 'x'));
    RunToEnd();
    // Two reports of the first transfer, the start and the connection, and four of the second. The
    // first one's "Transferring data." must be missing, because the restart happens inside the
    // report just before it.
    ASSERT_EQ(m_owner.vecReports.size(), 6U);
    EXPECT_EQ(m_owner.TextsWithoutDots(),
              Texts({STARTING, m_owner.vecReports[1].strText, STARTING, ConnectedText(),
                     "Transferring data.", "\r\nFile upload complete. Bytes sent: 6\r\n"}));
    // The first transfer gets no further than its request: its DATA 1 would have followed the
    // connection report in which it was replaced.
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 WRQ first.bin octet", "0 WRQ second.bin octet", "0 DATA 1 6"}));
    EXPECT_EQ(m_server.Uploaded("second.bin"), "second");
    ExpectNothingPending();
}

}  // namespace
