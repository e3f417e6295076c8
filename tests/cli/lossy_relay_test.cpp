// voipupgrade-cli through voip_lossy_relay to a real in.tftpd: puts, gets and upgrades of varied
// sizes over a link that loses, duplicates, reorders and delays datagrams, all run at once, and
// what must hold for every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/lossy_relay_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"
#include "tests/support/transfer_log.h"

namespace fs = std::filesystem;

namespace {

// Each lost DATA of an upload costs the client's 5000 ms time-out, so the loss is kept low enough
// for the largest upload to end within a minute or so; in.tftpd resends its own DATA after a
// second.
const CLinkRates RATES = {0.03, 0.02, 0.02, 0.05, 300};
// Only to tell a run that never ends from a slow one: far beyond what these sizes need at this
// loss, and the 60 s that an upload waits for its last ACK.
constexpr auto WATCHDOG = std::chrono::seconds(160);

struct CUpgradeKind {
    const char* pszType;
    const char* pszRemote;
};
constexpr std::array<CUpgradeKind, 3> UPGRADE_KINDS = {
    {{"firmware", "GATEFIRM.BIN"}, {"voice-coders", "ACBIN.HST"}, {"h323-stack", "H323.PDL"}}};

constexpr std::array<const char*, 3> COMMANDS = {"put", "get", "upgrade"};
constexpr std::array<std::size_t, 7> SIZES = {0, 511, 512, 513, 4096, 20000, 65536};
constexpr unsigned ROUNDS = 2;

// The lines that come before the final report, in the order they may come.
const std::vector<std::string> PROGRESS_LINES = {
    "Compressing VOIP bin file. ", "Starting TFTP session", "Connected to IP 127.0.0.1, socket N.",
    "Transferring data."};

const std::string NO_CONNECTION =
    "Inactivity timeout occurred while attempting to establish a connection.";
const std::string TIMEOUT_IN_TRANSFER = "Inactivity timeout occurred during file transfer.";
// An upload whose last ACK never came through the relay: every block went out.
const std::string UNCONFIRMED_PREFIX = "Every block went out (";

std::vector<std::string> SplitLines(const std::string& strText) {
    std::vector<std::string> vecLines;
    std::size_t uAt = 0;
    while (uAt < strText.size()) {
        const std::size_t uEnd = strText.find("\r\n", uAt);
        vecLines.push_back(strText.substr(uAt, uEnd - uAt));
        uAt = uEnd == std::string::npos ? strText.size() : uEnd + 2;
    }
    return vecLines;
}

// The final report of a run whose reports came in order and ended with exactly one final report;
// empty otherwise.
std::string FinalReport(const std::string& strStdout) {
    const std::vector<std::string> vecLines = SplitLines(MaskTransferLog(strStdout));
    if (vecLines.empty() || !strStdout.ends_with("\r\n")) {
        return {};
    }
    auto itProgress = PROGRESS_LINES.begin();
    for (std::size_t i = 0; i + 1 < vecLines.size(); ++i) {
        itProgress = std::find(itProgress, PROGRESS_LINES.end(), vecLines[i]);
        if (itProgress == PROGRESS_LINES.end()) {
            return {};
        }
        ++itProgress;
    }
    const std::string& strLast = vecLines.back();
    const bool bProgress =
        std::find(PROGRESS_LINES.begin(), PROGRESS_LINES.end(), strLast) != PROGRESS_LINES.end();
    return bProgress ? std::string() : strLast;
}

// One run of voipupgrade-cli with a server, a relay and a folder of its own, so that runs at once
// never share a file.
class CLane {
public:
    CLane(const char* pszCommand, std::size_t uSize, std::uint32_t uSeed)
        : m_strCommand(pszCommand),
          m_uSize(uSize),
          m_uSeed(uSeed),
          m_kind(UPGRADE_KINDS[uSeed % UPGRADE_KINDS.size()]),
          m_strContents(PatternBytes(uSize, uSeed)) {}

    void Start();
    void Finish(std::chrono::steady_clock::time_point deadline) {
        m_result = m_cli.Wait(std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           deadline - std::chrono::steady_clock::now()),
                                       std::chrono::milliseconds(0)));
    }
    void Check() const;

    const std::string& Command() const { return m_strCommand; }
    bool Complete() const { return !m_result.bHung && m_result.nExitStatus == 0; }
    const CProcessResult& Result() const { return m_result; }
    std::string Describe() const {
        return m_strCommand + " of " + std::to_string(m_uSize) + " bytes, seed " +
               std::to_string(m_uSeed);
    }

private:
    std::vector<std::string> Arguments() const;
    // What the run reports on success.
    std::string CompleteReport() const;
    // Whether the file at the far end of the run is the one it started from.
    bool FileArrived() const;

    std::string m_strCommand;
    std::size_t m_uSize;
    std::uint32_t m_uSeed;
    CUpgradeKind m_kind;
    std::string m_strContents;
    CTftpdServer m_server;
    CLossyRelayProcess m_relay;
    CTempDir m_local;
    CChildProcess m_cli;
    CProcessResult m_result;
};

void CLane::Start() {
    ASSERT_TRUE(m_server.Start()) << m_server.Error();
    if (m_strCommand == "get") {
        WriteFileBytes(m_server.PathOf("remote.bin"), m_strContents);
    } else {
        WriteFileBytes(m_local / "source.bin", m_strContents);
    }
    ASSERT_TRUE(m_relay.Start(VOIP_LOSSY_RELAY, m_server.Port(), RATES, m_uSeed));
    ASSERT_TRUE(m_cli.Start(Arguments()));
}

std::vector<std::string> CLane::Arguments() const {
    const std::string strPort = std::to_string(m_relay.Port());
    if (m_strCommand == "get") {
        return {VOIPUPGRADE_CLI,        "get", "--port", strPort, "127.0.0.1", "remote.bin",
                m_local.Path().string()};
    }
    if (m_strCommand == "put") {
        return {VOIPUPGRADE_CLI, "put", "--port", strPort, "127.0.0.1", m_local.File("source.bin")};
    }
    return {VOIPUPGRADE_CLI, "upgrade",      "--port",    strPort,
            "--type",        m_kind.pszType, "127.0.0.1", m_local.File("source.bin")};
}

std::string CLane::CompleteReport() const {
    if (m_strCommand == "get") {
        return "File download complete. Bytes received: " + std::to_string(m_uSize) + ".";
    }
    std::error_code error;
    const std::uintmax_t uSent =
        m_strCommand == "put" ? m_uSize : fs::file_size(m_local / "source.~~~", error);
    return "File upload complete. Bytes sent: " + std::to_string(uSent);
}

bool CLane::FileArrived() const {
    if (m_strCommand == "get") {
        return ReadFileBytes(m_local / "remote.bin") == m_strContents;
    }
    if (m_strCommand == "put") {
        return ReadFileBytes(m_server.PathOf("source.bin")) == m_strContents;
    }
    return fs::exists(m_local / "source.~~~") && ReadFileBytes(m_server.PathOf(m_kind.pszRemote)) ==
                                                     ReadFileBytes(m_local / "source.~~~");
}

void CLane::Check() const {
    SCOPED_TRACE(Describe() + "\n" + m_result.strStdout);
    ASSERT_FALSE(m_result.bHung) << "did not end by itself";
    const std::string strFinal = FinalReport(m_result.strStdout);
    ASSERT_NE(strFinal, "") << "not exactly one final report, last";
    if (m_result.nExitStatus == 0) {
        EXPECT_EQ(strFinal, CompleteReport());
        EXPECT_TRUE(FileArrived()) << "reported complete, but the file differs";
        return;
    }
    EXPECT_EQ(m_result.nExitStatus, 1);
    const bool bUnconfirmed = m_strCommand != "get" && strFinal.starts_with(UNCONFIRMED_PREFIX);
    EXPECT_TRUE(strFinal == NO_CONNECTION || strFinal == TIMEOUT_IN_TRANSFER || bUnconfirmed)
        << strFinal;
    if (m_strCommand == "get") {
        EXPECT_FALSE(fs::exists(m_local / "remote.bin")) << "a failed get left the file's name";
    }
}

TEST(LossyRelayTest, EveryRunEndsByItselfWithOneFinalReportAndCompleteMeansTheSameBytes) {
    std::string strWhyNot;
    if (!CTftpdServer::CanRunHere(&strWhyNot) && !CTftpdServer::MustRun()) {
        GTEST_SKIP() << strWhyNot;
    }
    std::vector<std::unique_ptr<CLane>> vecLanes;
    for (unsigned nRound = 0; nRound < ROUNDS; ++nRound) {
        for (const char* pszCommand : COMMANDS) {
            for (const std::size_t uSize : SIZES) {
                const auto uSeed = static_cast<std::uint32_t>(vecLanes.size() + 1);
                vecLanes.push_back(std::make_unique<CLane>(pszCommand, uSize, uSeed));
                ASSERT_NO_FATAL_FAILURE(vecLanes.back()->Start());
            }
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + WATCHDOG;
    std::printf("%-8s %6s %9s %7s %5s\n", "command", "tried", "complete", "failed", "hung");
    for (const char* pszCommand : COMMANDS) {
        unsigned nTried = 0;
        unsigned nComplete = 0;
        unsigned nHung = 0;
        for (const auto& pLane : vecLanes) {
            if (pLane->Command() != pszCommand) {
                continue;
            }
            pLane->Finish(deadline);
            pLane->Check();
            ++nTried;
            nComplete += pLane->Complete() ? 1 : 0;
            nHung += pLane->Result().bHung ? 1 : 0;
        }
        std::printf("%-8s %6u %9u %7u %5u\n", pszCommand, nTried, nComplete,
                    nTried - nComplete - nHung, nHung);
    }
}

}  // namespace
