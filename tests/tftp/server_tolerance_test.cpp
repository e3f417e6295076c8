// What the session does with servers that bend the protocol as real gateways do, against the fake
// server on virtual time: a last ACK that comes late or never, an answer from another of the
// server's addresses, DATA in answer to a write request, and a path that lets no large block
// through.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/tftp/session_fixture.h"
#include "tftp/report_text.h"
#include "tftp/tftp_options.h"
#include "tftp/tftp_tolerance.h"

namespace {

// 1500 bytes go as DATA 1 and 2 of 512 bytes and DATA 3 of 476, the request being packet 1.
constexpr unsigned LAST_DATA_PACKET = 4;
const std::string CONTENTS = PatternBytes(1500, 3);
const Texts SENT_THREE_TIMES = {"0 WRQ name.bin octet", "0 DATA 1 512",    "0 DATA 2 512",
                                "0 DATA 3 476",         "5000 DATA 3 476", "10000 DATA 3 476"};

struct CLastAckCase {
    const char* pszName;
    std::uint32_t uAckAfterMs;  // after the last block first went out; 0: never
    std::uint32_t uFinalWaitMs;
    std::uint16_t uWindowSize;
    TftpReportCode eEnd;
    std::uint64_t uEndMs;
};

void PrintTo(const CLastAckCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class LastAckTest : public SessionTest, public ::testing::WithParamInterface<CLastAckCase> {};

// A gateway that writes its flash before it acknowledges the last block is waited for: the block
// goes again as any block does, three times in all, and its ACK is awaited for the final wait from
// its first sending. One that never comes is its own outcome, never the time-out of a stall.
TEST_P(LastAckTest, IsAwaitedForTheFinalWait) {
    const CLastAckCase& test = GetParam();
    if (test.uAckAfterMs == 0) {
        m_server.AddRule({LAST_DATA_PACKET, FakeReply::GoSilent});
    } else {
        m_server.AddRule(
            {LAST_DATA_PACKET, FakeReply::Answer, {}, FakeSource::TransferPort, test.uAckAfterMs});
        m_server.AddRule({LAST_DATA_PACKET + 1, FakeReply::Drop});
        m_server.AddRule({LAST_DATA_PACKET + 2, FakeReply::Drop});
    }
    m_pSession->SetOptions({0, test.uWindowSize, false});
    CTftpTolerance tolerance;
    tolerance.uFinalWaitMs = test.uFinalWaitMs;
    m_pSession->SetTolerance(tolerance);
    StartUpload("name.bin", CONTENTS);
    RunToEnd();
    EXPECT_EQ(m_owner.FinalCount(), 1);
    EXPECT_EQ(m_owner.Last().report.eCode, test.eEnd);
    EXPECT_EQ(m_owner.Last().uTimeMs, test.uEndMs);
    if (test.uWindowSize == 0) {
        const Texts vecSent = m_server.Transcript();
        EXPECT_EQ(Texts(vecSent.begin(), vecSent.begin() + 6), SENT_THREE_TIMES);
    }
    if (test.eEnd == TftpReportCode::LastBlockUnconfirmed) {
        EXPECT_EQ(m_owner.Last().strText,
                  "\r\nEvery block went out (1500 bytes), but the gateway never acknowledged the "
                  "last one: the upload is unconfirmed.\r\n");
    }
    if (test.eEnd == TftpReportCode::UploadComplete) {
        EXPECT_TRUE(m_server.Uploaded("name.bin") == CONTENTS);
    }
    // A late ACK may still be on its way from the server; the session has nothing left.
    EXPECT_TRUE(m_pSession->IsIdle());
    EXPECT_EQ(m_sockets.nOpen, 0);
}

using enum TftpReportCode;

INSTANTIATE_TEST_SUITE_P(
    Cases, LastAckTest,
    ::testing::Values(
        CLastAckCase{"AfterEleven", 11000, TFTP_FINAL_WAIT_MS, 0, UploadComplete, 11000},
        CLastAckCase{"AfterTwentyTwo", 22000, TFTP_FINAL_WAIT_MS, 0, UploadComplete, 22000},
        CLastAckCase{"AfterFiftyNine", 59000, TFTP_FINAL_WAIT_MS, 0, UploadComplete, 59000},
        CLastAckCase{"AfterSeventy", 70000, TFTP_FINAL_WAIT_MS, 0, LastBlockUnconfirmed, 60000},
        CLastAckCase{"Never", 0, TFTP_FINAL_WAIT_MS, 0, LastBlockUnconfirmed, 60000},
        CLastAckCase{"NeverWithAShorterWait", 0, 12000, 0, LastBlockUnconfirmed, 12000},
        CLastAckCase{"AfterTwentyTwoWithAShorterWait", 22000, 20000, 0, LastBlockUnconfirmed,
                     20000},
        CLastAckCase{"NeverInAWindow", 0, TFTP_FINAL_WAIT_MS, 4, LastBlockUnconfirmed, 60000}),
    [](const ::testing::TestParamInfo<CLastAckCase>& info) { return info.param.pszName; });

using ServerToleranceTest = SessionTest;

// A block before the last that is never acknowledged is a stall as ever.
TEST_F(ServerToleranceTest, SilenceBeforeTheLastBlockIsStillAStall) {
    m_server.AddRule({LAST_DATA_PACKET - 1, FakeReply::GoSilent});
    StartUpload("name.bin", CONTENTS);
    RunToEnd();
    EXPECT_EQ(m_owner.Last().report.eCode, TimeoutTransferring);
    EXPECT_EQ(m_owner.Last().uTimeMs, 15000U);
}

// A server that takes a write request for a read has nothing the upload waits for: it is ended at
// once, and told, rather than timed out as if it had never answered.
TEST_F(ServerToleranceTest, DataInAnswerToAWriteRequestEndsTheUploadAtOnce) {
    m_server.AddRule({1, FakeReply::SendInstead, TftpData(1, "config")});
    StartUpload("name.bin", CONTENTS);
    RunToEnd();
    EXPECT_EQ(m_owner.Texts(), Texts({"Starting TFTP session\r\n",
                                      "Unexpected DATA packet received from TFTP server.\r\n"}));
    EXPECT_EQ(m_owner.Last().uTimeMs, 0U);
    EXPECT_EQ(m_server.Transcript(),
              Texts({"0 WRQ name.bin octet", "0 ERROR 4 Write request answered with DATA"}));
    ExpectNothingPending();
}

// Wine tells a datagram from 127.0.0.2 as one from 127.0.0.1, so these cannot be run there.
#ifndef _WIN32
// A server whose transfers answer from another of its addresses is not taken for the server: the
// failure names both addresses rather than saying that nothing answered.
TEST_F(ServerToleranceTest, AnswerFromAnotherAddressIsNamedWhenTheRequestTimesOut) {
    m_server.SetTransferAddress("127.0.0.2");
    StartUpload("name.bin", CONTENTS);
    RunToEnd();
    EXPECT_EQ(m_owner.Last().report.eCode, AnsweredFromOtherAddress);
    EXPECT_EQ(m_owner.Last().strText, "No answer from 127.0.0.1; 127.0.0.2 answered from port " +
                                          std::to_string(m_server.TransferPort()) +
                                          " and was ignored.\r\n");
    EXPECT_EQ(m_owner.Last().uTimeMs, 5000U);
    EXPECT_EQ(m_server.Uploaded("name.bin"), "");
}

// Allowed, the first answer's address stands for the whole transfer, in both directions.
TEST_F(ServerToleranceTest, AnswerFromAnotherAddressStandsWhenAllowed) {
    m_server.SetTransferAddress("127.0.0.2");
    m_server.AddFile("remote.bin", CONTENTS);
    CTftpTolerance tolerance;
    tolerance.bAcceptOtherAddress = true;
    m_pSession->SetTolerance(tolerance);
    StartUpload("name.bin", CONTENTS);
    RunToEnd();
    EXPECT_EQ(m_owner.Last().report.eCode, UploadComplete);
    EXPECT_EQ(m_server.Uploaded("name.bin"), CONTENTS);
    EXPECT_EQ(m_owner.Texts()[1], "Connected to IP 127.0.0.2, socket " +
                                      std::to_string(m_server.TransferPort()) + ".\r\n");
    m_owner.vecReports.clear();
    StartDownload("remote.bin", m_dir.Path().string().c_str());
    RunToEnd();
    EXPECT_EQ(m_owner.Last().report.eCode, DownloadComplete);
    EXPECT_EQ(ReadFileBytes(m_dir / "remote.bin"), CONTENTS);
    ExpectNothingPending();
}
#endif

struct CRouteCase {
    const char* pszName;
    std::uint32_t uRouteMtu;
    std::uint16_t uMaxGranted;     // the largest blksize the server grants
    std::size_t uLargestDatagram;  // what the path lets through to the server; 0: any
    Texts vecRequests;             // the requests the server saw, in order
    Texts vecExtraLines;           // what the owner heard beyond a plain upload's lines
};

void PrintTo(const CRouteCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class RouteBlockSizeTest : public SessionTest, public ::testing::WithParamInterface<CRouteCase> {};

// A block size fitted to the route asks for what its MTU carries; a first block that gets no answer
// at all is asked again once at the common path's size and then plain, each time on a new socket.
TEST_P(RouteBlockSizeTest, AsksForWhatTheRouteCarriesAndFallsBackWhenNoBlockGetsThrough) {
    const CRouteCase& test = GetParam();
    m_sockets.routeMtu = test.uRouteMtu;
    m_server.SetMaxBlockSize(test.uMaxGranted);
    m_server.SetLargestDatagram(test.uLargestDatagram);
    CTftpOptions options;
    options.bBlockSizeFitsRoute = true;
    m_pSession->SetOptions(options);
    const std::string strContents = PatternBytes(100000, 9);
    StartUpload("name.bin", strContents);
    RunToEnd();
    Texts vecRequests;
    for (const CFakePacket& packet : m_server.Packets()) {
        if (packet.bToListenPort) {
            vecRequests.push_back(DescribeTftpPacket(packet.strBytes));
        }
    }
    EXPECT_EQ(vecRequests, test.vecRequests);
    Texts vecExtra;
    for (const CReport& report : m_owner.vecReports) {
        const TftpReportCode eCode = report.report.eCode;
        if (eCode == OptionsGranted || eCode == AskingSmallerBlocks || eCode == AskingPlainBlocks) {
            vecExtra.push_back(ReportBody(report.report));
        }
    }
    EXPECT_EQ(vecExtra, test.vecExtraLines);
    EXPECT_EQ(m_owner.Last().strText, "\r\nFile upload complete. Bytes sent: 100000\r\n");
    EXPECT_TRUE(m_server.Uploaded("name.bin") == strContents);
    ExpectNothingPending();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RouteBlockSizeTest,
    ::testing::Values(
        CRouteCase{"Loopback",
                   65536,
                   65464,
                   0,
                   {"WRQ name.bin octet blksize 65464"},
                   {"Options: blksize 65464."}},
        CRouteCase{"Tunnel",
                   1420,
                   65464,
                   0,
                   {"WRQ name.bin octet blksize 1388"},
                   {"Options: blksize 1388."}},
        CRouteCase{"UnknownRoute",
                   0,
                   65464,
                   0,
                   {"WRQ name.bin octet blksize 1428"},
                   {"Options: blksize 1428."}},
        CRouteCase{"ServerGrantsLess",
                   65536,
                   8192,
                   0,
                   {"WRQ name.bin octet blksize 65464"},
                   {"Options: blksize 8192."}},
        CRouteCase{"LargeBlocksLost",
                   65536,
                   65464,
                   1432,
                   {"WRQ name.bin octet blksize 65464", "WRQ name.bin octet blksize 1428"},
                   {"Options: blksize 65464.",
                    "No answer to a first block of 65464 bytes; asking again for blocks of 1428 "
                    "bytes.",
                    "Options: blksize 1428."}},
        CRouteCase{"EveryLargerBlockLost",
                   65536,
                   65464,
                   516,
                   {"WRQ name.bin octet blksize 65464", "WRQ name.bin octet blksize 1428",
                    "WRQ name.bin octet"},
                   {"Options: blksize 65464.",
                    "No answer to a first block of 65464 bytes; asking again for blocks of 1428 "
                    "bytes.",
                    "Options: blksize 1428.",
                    "No answer to a first block of 1428 bytes; asking again without a block "
                    "size."}},
        CRouteCase{"TunnelBlocksLost",
                   1420,
                   65464,
                   516,
                   {"WRQ name.bin octet blksize 1388", "WRQ name.bin octet"},
                   {"Options: blksize 1388.",
                    "No answer to a first block of 1388 bytes; asking again without a block "
                    "size."}}),
    [](const ::testing::TestParamInfo<CRouteCase>& info) { return info.param.pszName; });

// A fixed block size is never lowered: the operator asked for it.
TEST_F(ServerToleranceTest, FixedBlockSizeIsNeverAskedAgainSmaller) {
    m_pSession->SetOptions({8192, 0, false});
    m_server.AddRule({2, FakeReply::GoSilent});
    StartUpload("name.bin", PatternBytes(20000, 1));
    RunToEnd();
    EXPECT_EQ(m_owner.Last().report.eCode, TimeoutTransferring);
    EXPECT_EQ(m_server.Packets().size(), 4U);
}

}  // namespace
