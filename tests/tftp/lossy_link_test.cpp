// The engine through a lossy link to the fake server, on virtual time: thousands of uploads,
// downloads and packaged uploads, each with a seed of its own, and what must hold for every one of
// them whatever the link does.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "image/upgrade_kinds.h"
#include "platform/poll_event_loop.h"
#include "tests/support/fake_tftp_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_endpoint.h"
#include "tests/support/lossy_link.h"
#include "tests/support/temp_dir.h"
#include "tests/tftp/session_fixture.h"
#include "tftp/tftp_options.h"
#include "tftp/tftp_protocol.h"
#include "tftp/tftp_tolerance.h"

namespace fs = std::filesystem;

namespace {

// The server resends its last DATA or ACK every 1000 ms for 20 s. With at most 2 datagrams lost in
// a row and holds of at most 200 ms, a resent datagram gets through within 3 * 1000 + 200 ms,
// inside the engine's 5000 ms; and an upload's DATA gets through by its third try, at 10000 ms,
// before the client's third expiry. So on such a link every transfer whose request reached the
// server completes, and no download fails once under way.
constexpr std::uint32_t SERVER_RESEND_MS = 1000;
constexpr unsigned SERVER_RESENDS = 20;

enum class TransferKind : std::uint8_t { Upload, Download, PackagedUpload };
constexpr std::array<TransferKind, 3> KINDS = {TransferKind::Upload, TransferKind::Download,
                                               TransferKind::PackagedUpload};
constexpr std::array<const char*, 3> KIND_NAMES = {"upload", "download", "packaged upload"};

// Each size with how often it is tried: in every round for the small ones, so that thousands of
// transfers take seconds, and in every 4th or 8th round for the large ones.
struct CSizeShare {
    std::size_t uSize;
    unsigned nEveryRounds;
};
constexpr std::array<CSizeShare, 11> SIZES = {{{0, 1},
                                               {1, 1},
                                               {511, 1},
                                               {512, 1},
                                               {513, 1},
                                               {1024, 1},
                                               {1536, 1},
                                               {4097, 1},
                                               {65536, 4},
                                               {65537, 8},
                                               {300 * 1024 + 7, 8}}};

const std::string NO_CONNECTION =
    "Inactivity timeout occurred while attempting to establish a connection.\r\n";
const std::string TIMEOUT_IN_TRANSFER = "Inactivity timeout occurred during file transfer.\r\n";

#ifdef __SANITIZE_ADDRESS__
// The sanitizers make each transfer several times slower; fewer rounds still pass every size and
// kind through every link.
constexpr unsigned ROUND_DIVISOR = 4;
#else
constexpr unsigned ROUND_DIVISOR = 1;
#endif

struct CLinkCase {
    const char* pszName;
    CLinkRates rates;
    unsigned nRounds;  // each a transfer of each kind and small size, with seeds of their own
    // At most 2 losses in a row and short holds: see SERVER_RESEND_MS.
    bool bEveryStartedTransferCompletes;
};

void PrintTo(const CLinkCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

// What one transfer came to.
struct CTransferResult {
    std::vector<CReport> vecReports;
    bool bRequestArrived = false;
    bool bFileMatches = false;    // what arrived is what was sent
    bool bNothingLeft = false;    // no timer, watch or descriptor outlived the transfer
    bool bLocalNameFree = false;  // download: no file under the local name
    CLinkCounts counts[2];
    unsigned nDataToServer = 0;  // DATA packets that reached the server
    unsigned nAcksToServer = 0;
};

std::size_t OpenDescriptors() {
    std::size_t uCount = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++uCount;
    }
    return uCount;
}

std::string WithoutLeadingLineEnd(const std::string& strText) {
    return strText.starts_with("\r\n") ? strText.substr(2) : strText;
}

class LossyLinkTest : public ::testing::TestWithParam<CLinkCase> {
protected:
    void RunRounds();
    CTransferResult RunTransfer(TransferKind eKind, std::size_t uSize, unsigned nSeed);
    // Names the first few broken promises, so that a systematic fault does not print thousands.
    void Break(TransferKind eKind, std::size_t uSize, unsigned nSeed, const std::string& strWhat);
    void Check(TransferKind eKind, std::size_t uSize, unsigned nSeed,
               const CTransferResult& result);

    CPollEventLoop m_loop{CPollEventLoop::Clock::Virtual};
    CTempDir m_dir;
    unsigned m_nBroken = 0;
    CTftpOptions m_options;
    // The most DATA (upload) or ACK (download) packets per block that reached the server.
    double m_dMostPacketsPerBlock = 0;
};

CTransferResult LossyLinkTest::RunTransfer(TransferKind eKind, std::size_t uSize, unsigned nSeed) {
    const std::size_t uDescriptors = OpenDescriptors();
    const std::string strContents = PatternBytes(uSize, nSeed);
    const CUpgradeKind& kind = UPGRADE_KINDS[nSeed % std::size(UPGRADE_KINDS)];
    CTransferResult result;
    CTftpSession session(m_loop);
    session.SetOptions(m_options);
    CRecordingOwner owner;
    {
        CFakeTftpServer server(m_loop, [this] { return m_loop.NowMs(); });
        EXPECT_TRUE(server.Start());
        server.SetRetransmission(SERVER_RESEND_MS, SERVER_RESENDS);
        sockaddr_in addrServer{};
        addrServer.sin_family = AF_INET;
        addrServer.sin_port = htons(server.Port());
        addrServer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        CLossyLink link(m_loop, addrServer, GetParam().rates, nSeed);
        EXPECT_TRUE(link.Start());

        const std::string strSource = m_dir.File("source.bin");
        if (eKind == TransferKind::Download) {
            server.AddFile("remote.bin", strContents);
            session.StartDownload(Loopback(link.Port()), "remote.bin", m_dir.Path().c_str(),
                                  &owner);
        } else {
            WriteFileBytes(strSource, strContents);
            session.StartUpload(Loopback(link.Port()), strSource.c_str(), kind.eType,
                                eKind == TransferKind::PackagedUpload, &owner);
        }
        // Far beyond the longest a transfer can take: every block gets three expiries at most,
        // and the last block's ACK the final wait.
        const std::uint64_t uWatchdogMs =
            (uSize / TFTP_BLOCK_SIZE + 2) * 3 * TFTP_RETRANSMIT_MS + TFTP_FINAL_WAIT_MS;
        m_loop.RunUntil([&owner] { return owner.FinalCount() > 0; }, uWatchdogMs);

        for (const CFakePacket& packet : server.Packets()) {
            result.bRequestArrived = result.bRequestArrived || packet.bToListenPort;
            const std::string strWhat = DescribeTftpPacket(packet.strBytes);
            result.nDataToServer += strWhat.starts_with("DATA ") ? 1 : 0;
            result.nAcksToServer += strWhat.starts_with("ACK ") ? 1 : 0;
        }
        switch (eKind) {
            case TransferKind::Upload:
                result.bFileMatches = server.Uploaded("source.bin") == strContents;
                break;
            case TransferKind::Download:
                result.bFileMatches = ReadFileBytes(m_dir / "remote.bin") == strContents;
                result.bLocalNameFree = !fs::exists(m_dir / "remote.bin");
                break;
            case TransferKind::PackagedUpload:
                result.bFileMatches =
                    fs::exists(m_dir / "source.~~~") &&
                    server.Uploaded(kind.pszRemoteName) == ReadFileBytes(m_dir / "source.~~~");
                break;
        }
        result.counts[0] = link.Counts(LinkDirection::ToServer);
        result.counts[1] = link.Counts(LinkDirection::ToClient);
    }
    for (const char* pszName : {"source.bin", "source.~~~", "remote.bin", "remote.bin.part"}) {
        fs::remove(m_dir / pszName);
    }
    // With the server and the link gone, whatever is left in the loop is the session's.
    result.bNothingLeft =
        m_loop.TimerCount() == 0 && m_loop.WatchCount() == 0 && OpenDescriptors() == uDescriptors;
    m_loop.RunUntil([] { return false; });
    result.vecReports = owner.vecReports;
    return result;
}

void LossyLinkTest::Break(TransferKind eKind, std::size_t uSize, unsigned nSeed,
                          const std::string& strWhat) {
    constexpr unsigned SHOWN = 10;
    if (++m_nBroken <= SHOWN) {
        ADD_FAILURE() << KIND_NAMES[static_cast<int>(eKind)] << " of " << uSize << " bytes, seed "
                      << nSeed << ": " << strWhat;
    }
}

void LossyLinkTest::Check(TransferKind eKind, std::size_t uSize, unsigned nSeed,
                          const CTransferResult& result) {
    int nFinal = 0;
    for (const CReport& report : result.vecReports) {
        nFinal += report.wParam == TFTP_STATUS_FINAL ? 1 : 0;
    }
    if (nFinal != 1 || result.vecReports.back().wParam != TFTP_STATUS_FINAL) {
        Break(eKind, uSize, nSeed, std::to_string(nFinal) + " final reports");
        return;
    }
    const CReport& last = result.vecReports.back();
    const std::string strFinal = WithoutLeadingLineEnd(last.strText);
    if (eKind != TransferKind::PackagedUpload) {
        const std::size_t uBlockSize = m_options.uBlockSize != 0 ? m_options.uBlockSize : 512;
        const double dBlocks = static_cast<double>(uSize / uBlockSize + 1);
        const unsigned nPackets =
            eKind == TransferKind::Upload ? result.nDataToServer : result.nAcksToServer;
        m_dMostPacketsPerBlock = std::max(m_dMostPacketsPerBlock, nPackets / dBlocks);
    }
    if (!result.bNothingLeft) {
        Break(eKind, uSize, nSeed, "a timer, watch or descriptor outlived the transfer");
    }
    if (last.eOutcome == TftpOutcome::Succeeded) {
        if (!result.bFileMatches) {
            Break(eKind, uSize, nSeed, "reported complete, but the file differs");
        }
        return;
    }
    const bool bUnconfirmed = last.report.eCode == TftpReportCode::LastBlockUnconfirmed;
    if (strFinal != NO_CONNECTION && strFinal != TIMEOUT_IN_TRANSFER &&
        !(bUnconfirmed && eKind != TransferKind::Download)) {
        Break(eKind, uSize, nSeed, "failed with " + strFinal);
    }
    if (eKind == TransferKind::Download && !result.bLocalNameFree) {
        Break(eKind, uSize, nSeed, "a failed download left a file under its name");
    }
    if (GetParam().bEveryStartedTransferCompletes && result.bRequestArrived) {
        Break(eKind, uSize, nSeed, "failed after its request reached the server: " + strFinal);
    }
}

struct CKindTally {
    unsigned nTried = 0;
    unsigned nComplete = 0;
    unsigned nNoConnection = 0;
    unsigned nTimedOutInTransfer = 0;
    unsigned nUnconfirmed = 0;
};

void Tally(const CTransferResult& result, CKindTally& tally, CLinkCounts (&counts)[2]) {
    const CReport& last = result.vecReports.back();
    const std::string strFinal = WithoutLeadingLineEnd(last.strText);
    ++tally.nTried;
    tally.nComplete += last.eOutcome == TftpOutcome::Succeeded ? 1 : 0;
    tally.nNoConnection += strFinal == NO_CONNECTION ? 1 : 0;
    tally.nTimedOutInTransfer += strFinal == TIMEOUT_IN_TRANSFER ? 1 : 0;
    tally.nUnconfirmed += last.report.eCode == TftpReportCode::LastBlockUnconfirmed ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        counts[i].nDatagrams += result.counts[i].nDatagrams;
        counts[i].nDropped += result.counts[i].nDropped;
        counts[i].nDuplicated += result.counts[i].nDuplicated;
        counts[i].nReordered += result.counts[i].nReordered;
        counts[i].nDelayed += result.counts[i].nDelayed;
    }
}

TEST_P(LossyLinkTest, EveryTransferEndsOnceCleanlyAndCompleteMeansTheSameBytes) {
    RunRounds();
}

// The same with blocks of 1024 bytes in windows of 8, and the size told: windows sent again after
// a loss or a gap cost a few packets per block at most, never a storm.
class WindowedLossyLinkTest : public LossyLinkTest {
protected:
    WindowedLossyLinkTest() { m_options = {1024, 8, true}; }
};

TEST_P(WindowedLossyLinkTest, EveryTransferEndsOnceCleanlyAndCompleteMeansTheSameBytes) {
    RunRounds();
    EXPECT_LE(m_dMostPacketsPerBlock, 5.0);
}

void LossyLinkTest::RunRounds() {
    const CLinkCase& test = GetParam();
    std::array<CKindTally, KINDS.size()> tallies{};
    CLinkCounts counts[2];
    const unsigned nRounds = std::max(8U, test.nRounds / ROUND_DIVISOR);
    for (unsigned nRound = 1; nRound <= nRounds; ++nRound) {
        for (std::size_t uKind = 0; uKind < KINDS.size(); ++uKind) {
            for (std::size_t uShare = 0; uShare < SIZES.size(); ++uShare) {
                if (nRound % SIZES[uShare].nEveryRounds != 0) {
                    continue;
                }
                const TransferKind eKind = KINDS[uKind];
                const unsigned nSeed =
                    static_cast<unsigned>((nRound * KINDS.size() + uKind) * SIZES.size() + uShare);
                const CTransferResult result = RunTransfer(eKind, SIZES[uShare].uSize, nSeed);
                Check(eKind, SIZES[uShare].uSize, nSeed, result);
                Tally(result, tallies[uKind], counts);
            }
        }
    }
    std::printf("%s\n  %-16s %7s %9s %14s %18s %12s\n", test.pszName, "kind", "tried", "complete",
                "no connection", "timeout in transfer", "unconfirmed");
    for (std::size_t i = 0; i < KINDS.size(); ++i) {
        std::printf("  %-16s %7u %9u %14u %18u %12u\n", KIND_NAMES[i], tallies[i].nTried,
                    tallies[i].nComplete, tallies[i].nNoConnection, tallies[i].nTimedOutInTransfer,
                    tallies[i].nUnconfirmed);
    }
    std::printf("  to server: %s\n  to client: %s\n", DescribeLinkCounts(counts[0]).c_str(),
                DescribeLinkCounts(counts[1]).c_str());
    std::printf("  most DATA or ACK packets per block: %.2f\n", m_dMostPacketsPerBlock);
    EXPECT_EQ(m_nBroken, 0U) << "broken promises";
}

const std::vector<CLinkCase> LINKS = {
    CLinkCase{"NoLoss", {0, 0.2, 0.1, 0.1, 200}, 24, true},
    CLinkCase{"BoundedLoss", {0.1, 0.05, 0.05, 0.1, 200, 2}, 40, true},
    CLinkCase{"Loss2", {0.02, 0.02, 0.02, 0.05, 300}, 40, false},
    CLinkCase{"Loss10LongDelays", {0.1, 0.05, 0.05, 0.1, 3000}, 32, false},
    CLinkCase{"Loss30", {0.3, 0.05, 0.05, 0.05, 300}, 24, false}};

std::string LinkName(const ::testing::TestParamInfo<CLinkCase>& info) {
    return info.param.pszName;
}

INSTANTIATE_TEST_SUITE_P(Links, LossyLinkTest, ::testing::ValuesIn(LINKS), LinkName);
INSTANTIATE_TEST_SUITE_P(Links, WindowedLossyLinkTest, ::testing::ValuesIn(LINKS), LinkName);

}  // namespace
