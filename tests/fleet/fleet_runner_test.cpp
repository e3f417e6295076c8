// Many sessions on one virtual-time loop against scripted gateways, all at one port of their own
// 127.0.0.N address, as the gateways of a real fleet are.

#include "fleet/fleet_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/fleet_json_output.h"
#include "cli/fleet_text_output.h"
#include "platform/poll_event_loop.h"
#include "tests/support/fake_tftp_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/held_file_at.h"
#include "tests/support/servers_at_one_port.h"
#include "tests/support/temp_dir.h"

namespace {

// A JSON report's text as the text output shows it: without the line ends around it.
std::string WithoutLineEnds(const std::string& strText) {
    const std::size_t uFirst = strText.find_first_not_of("\r\n");
    if (uFirst == std::string::npos) {
        return {};
    }
    return strText.substr(uFirst, strText.find_last_not_of("\r\n") - uFirst + 1);
}

constexpr std::size_t IMAGE_SIZE = 5 * 512 + 100;
constexpr const char* REMOTE_NAME = "GATEFIRM.BIN";
const std::string REFUSAL = "Remote error: Access violation";
const std::string NO_ANSWER =
    "Inactivity timeout occurred while attempting to establish a connection.";
const std::string SILENT_MID_TRANSFER = "Inactivity timeout occurred during file transfer.";
const std::string UNCONFIRMED =
    "Every block went out (2660 bytes), but the gateway never acknowledged the last one: the "
    "upload is unconfirmed.";

// How one scripted gateway behaves.
enum class Gateway : std::uint8_t {
    Completes,
    Refuses,        // an ERROR for every request
    NeverAnswers,   // silent from the first request on
    StopsMidway,    // silent after the second block
    RefusesOnce,    // an ERROR for the first request only
    NeverAcksLast,  // takes every block, and never acknowledges the last
};

// Every report with the number of transfers under way as it came, passed on to the text and the
// JSON output, each writing to a buffer of its own.
class CRecordingOutput final : public IFleetObserver {
public:
    const CFleetRunner* pRunner = nullptr;
    std::vector<std::size_t> vecRunning;
    std::map<std::string, int> mapFinals;
    std::vector<CGatewayResult> vecResults;

    CRecordingOutput()
        : m_pText(open_memstream(&m_pszText, &m_uText)),
          m_pJson(open_memstream(&m_pszJson, &m_uJson)),
          m_text(m_pText, false),
          m_json(m_pJson) {}
    ~CRecordingOutput() {
        std::fclose(m_pText);
        std::fclose(m_pJson);
        std::free(m_pszText);
        std::free(m_pszJson);
    }

    void OnFleetReport(std::size_t uGateway, const CTftpReport& report, bool bFinal) override {
        const std::string& strHost = pRunner->HostOf(uGateway);
        vecRunning.push_back(pRunner->RunningCount());
        mapFinals[strHost] += bFinal ? 1 : 0;
        m_text.Report(strHost, report, bFinal);
        m_json.Report(strHost, report, bFinal);
    }
    void OnGatewayResult(std::size_t /*uGateway*/, const CGatewayResult& /*result*/) override {}
    void OnFleetProgress(const CFleetProgress& /*progress*/) override {}
    void OnFleetDone(const std::vector<CGatewayResult>& vecDone) override { vecResults = vecDone; }

    void Summary(const std::vector<CGatewayResult>& vecDone) {
        m_text.Summary(vecDone);
        m_json.Summary(vecDone);
    }

    std::string Text() {
        std::fflush(m_pText);
        return std::string(m_pszText, m_uText);
    }
    std::vector<nlohmann::json> JsonLines() {
        std::fflush(m_pJson);
        std::vector<nlohmann::json> vecObjects;
        std::istringstream lines(std::string(m_pszJson, m_uJson));
        for (std::string strLine; std::getline(lines, strLine);) {
            vecObjects.push_back(nlohmann::json::parse(strLine));
        }
        return vecObjects;
    }

private:
    char* m_pszText = nullptr;
    std::size_t m_uText = 0;
    char* m_pszJson = nullptr;
    std::size_t m_uJson = 0;
    std::FILE* m_pText;
    std::FILE* m_pJson;
    CFleetTextOutput m_text;
    CFleetJsonOutput m_json;
};

class FleetRunnerTest : public ::testing::Test {
protected:
    FleetRunnerTest() : m_loop(CPollEventLoop::Clock::Virtual) {
        m_strImage = PatternBytes(IMAGE_SIZE, 3);
        WriteFileBytes(m_dir / "fw.~~~", m_strImage);
    }

    // Gateway i listens at 127.0.0.(10 + i), all of them at one port.
    void StartGateways(const std::vector<Gateway>& vecKinds) {
        for (std::size_t i = 0; i < vecKinds.size(); ++i) {
            m_vecHosts.push_back("127.0.0." + std::to_string(10 + i));
        }
        m_vecServers = StartServersAtOnePort<CFakeTftpServer>(m_vecHosts, [this] {
            return std::make_unique<CFakeTftpServer>(m_loop, [this] { return m_loop.NowMs(); });
        });
        ASSERT_EQ(m_vecServers.size(), vecKinds.size()) << "no port free at every address";
        m_uPort = m_vecServers.front()->Port();
        for (std::size_t i = 0; i < vecKinds.size(); ++i) {
            Script(*m_vecServers[i], vecKinds[i]);
        }
    }

    static void Script(CFakeTftpServer& server, Gateway eKind) {
        const std::string strError = TftpError(2, "Access violation");
        switch (eKind) {
            case Gateway::Completes:
                break;
            case Gateway::Refuses:
                for (unsigned nPacket = 1; nPacket <= 10; ++nPacket) {
                    server.AddRule({nPacket, FakeReply::SendInstead, strError});
                }
                break;
            case Gateway::NeverAnswers:
                server.AddRule({1, FakeReply::GoSilent});
                break;
            case Gateway::StopsMidway:
                server.AddRule({3, FakeReply::GoSilent});
                break;
            case Gateway::RefusesOnce:
                server.AddRule({1, FakeReply::SendInstead, strError});
                break;
            case Gateway::NeverAcksLast:
                // The request, then DATA 1 to 6, the last of 100 bytes.
                server.AddRule({7, FakeReply::GoSilent});
                break;
        }
    }

    std::vector<CGatewayResult> Run(std::size_t uParallel, unsigned nRetries) {
        CFleetRunner runner(
            m_loop, m_output,
            {HeldFileAt(m_dir / "fw.~~~"), REMOTE_NAME, m_uPort, uParallel, nRetries, {}});
        m_output.pRunner = &runner;
        std::vector<CGatewayResult> vecResults = RunToEnd(runner);
        m_output.Summary(vecResults);
        // What the last packets sent still carry reaches the servers.
        m_loop.RunUntil([] { return false; }, 0);
        return vecResults;
    }

    std::vector<CGatewayResult> RunToEnd(CFleetRunner& runner) {
        runner.Start(m_vecHosts);
        m_loop.RunUntil([&runner] { return runner.IsFinished(); });
        return m_output.vecResults;
    }

    std::vector<std::uint64_t> RequestTimes(const CFakeTftpServer& server) const {
        std::vector<std::uint64_t> vecTimes;
        for (const CFakePacket& packet : server.Packets()) {
            if (packet.bToListenPort) {
                vecTimes.push_back(packet.uTimeMs);
            }
        }
        return vecTimes;
    }

    CPollEventLoop m_loop;
    CTempDir m_dir;
    std::string m_strImage;
    std::uint16_t m_uPort = 0;
    std::vector<std::unique_ptr<CFakeTftpServer>> m_vecServers;
    std::vector<std::string> m_vecHosts;
    CRecordingOutput m_output;
};

struct CExpected {
    bool bComplete;
    unsigned nAttempts;
    std::string strLastFailure;
};

CExpected Expected(Gateway eKind, unsigned nRetries) {
    switch (eKind) {
        case Gateway::Completes:
            return {true, 1, ""};
        case Gateway::Refuses:
            return {false, 1 + nRetries, REFUSAL};
        case Gateway::NeverAnswers:
            return {false, 1 + nRetries, NO_ANSWER};
        case Gateway::StopsMidway:
            // and stays silent to the next request
            return {false, 1 + nRetries, nRetries > 0 ? NO_ANSWER : SILENT_MID_TRANSFER};
        case Gateway::RefusesOnce:
            return {nRetries > 0, 1 + std::min(nRetries, 1U), REFUSAL};
        case Gateway::NeverAcksLast:
            return {false, 1, UNCONFIRMED};
    }
    return {};
}

// The row of the summary table that begins with the host, split at its blanks.
std::vector<std::string> SummaryRow(const std::string& strText, const std::string& strHost) {
    const std::size_t uStart = strText.find("\n" + strHost + " ");
    if (uStart == std::string::npos) {
        return {};
    }
    std::istringstream row(strText.substr(uStart + 1, strText.find('\n', uStart + 1) - uStart - 1));
    std::vector<std::string> vecCells;
    for (std::string strCell; vecCells.size() < 5 && row >> strCell;) {
        vecCells.push_back(strCell);
    }
    std::string strRest;
    std::getline(row, strRest);
    vecCells.push_back(strRest.empty() ? strRest : strRest.substr(strRest.find_first_not_of(' ')));
    return vecCells;
}

// Every byte of an unconfirmed upload went out, and the gateway may be writing its flash: it is
// never sent the image again, however many attempts are left, and its result says what is known.
TEST_F(FleetRunnerTest, UnconfirmedGatewayIsNeverSentTheImageAgain) {
    const std::vector<Gateway> vecKinds = {Gateway::Completes, Gateway::NeverAcksLast,
                                           Gateway::Refuses};
    StartGateways(vecKinds);
    const std::vector<CGatewayResult> vecResults = Run(2, 2);
    ASSERT_EQ(vecResults.size(), 3U);
    const std::vector<nlohmann::json> vecJson = m_output.JsonLines();
    const std::string strText = m_output.Text();
    const char* RESULTS[] = {"complete", "unconfirmed", "failed"};
    for (std::size_t i = 0; i < vecKinds.size(); ++i) {
        SCOPED_TRACE(m_vecHosts[i]);
        const CExpected expected = Expected(vecKinds[i], 2);
        EXPECT_EQ(vecResults[i].nAttempts, expected.nAttempts);
        EXPECT_EQ(RequestTimes(*m_vecServers[i]).size(), expected.nAttempts);
        EXPECT_EQ(vecResults[i].strLastFailure, expected.strLastFailure);
        EXPECT_STREQ(vecResults[i].OutcomeWord(), RESULTS[i]);
        EXPECT_EQ(SummaryRow(strText, m_vecHosts[i]).at(1), RESULTS[i]);
        EXPECT_EQ(vecJson[vecJson.size() - 3 + i]["result"], RESULTS[i]);
    }
    EXPECT_EQ(vecJson[vecJson.size() - 2]["code"], "last_block_unconfirmed");
}

struct CFleetCase {
    const char* pszName;
    std::size_t uParallel;
    unsigned nRetries;
};

class FleetOfAHundredTest : public FleetRunnerTest,
                            public ::testing::WithParamInterface<CFleetCase> {};

// A hundred gateways of every kind, in a mixed order.
TEST_P(FleetOfAHundredTest, EveryGatewayEndsOnceAsItBehaved) {
    const CFleetCase& test = GetParam();
    constexpr Gateway KINDS[] = {Gateway::Completes,    Gateway::Refuses,     Gateway::Completes,
                                 Gateway::NeverAnswers, Gateway::StopsMidway, Gateway::RefusesOnce,
                                 Gateway::Completes};
    std::vector<Gateway> vecKinds;
    for (std::size_t i = 0; i < 100; ++i) {
        vecKinds.push_back(KINDS[(i * 5 + i / 7) % std::size(KINDS)]);
    }
    StartGateways(vecKinds);

    const std::vector<CGatewayResult> vecResults = Run(test.uParallel, test.nRetries);

    ASSERT_EQ(vecResults.size(), vecKinds.size());
    const std::string strText = m_output.Text();
    const std::vector<nlohmann::json> vecJson = m_output.JsonLines();
    const std::vector<nlohmann::json> vecJsonResults(vecJson.end() - 100, vecJson.end());
    for (std::size_t i = 0; i < vecKinds.size(); ++i) {
        const CExpected expected = Expected(vecKinds[i], test.nRetries);
        const CGatewayResult& result = vecResults[i];
        const std::string& strHost = m_vecHosts[i];
        SCOPED_TRACE(strHost);
        EXPECT_EQ(result.strHost, strHost);
        EXPECT_EQ(result.bComplete, expected.bComplete);
        EXPECT_EQ(result.nAttempts, expected.nAttempts);
        EXPECT_EQ(result.strLastFailure, expected.strLastFailure);
        EXPECT_EQ(m_output.mapFinals[strHost], static_cast<int>(expected.nAttempts));
        EXPECT_EQ(RequestTimes(*m_vecServers[i]).size(), expected.nAttempts);
        if (expected.bComplete) {
            EXPECT_EQ(m_vecServers[i]->Uploaded(REMOTE_NAME), m_strImage);
            EXPECT_EQ(result.uBytes, m_strImage.size());
        }

        const std::string strResult = expected.bComplete ? "complete" : "failed";
        const std::vector<std::string> vecRow = SummaryRow(strText, strHost);
        ASSERT_EQ(vecRow.size(), 6U);
        EXPECT_EQ(vecRow[1], strResult);
        EXPECT_EQ(vecRow[2], std::to_string(result.uBytes));
        EXPECT_EQ(vecRow[4], std::to_string(expected.nAttempts));
        EXPECT_EQ(vecRow[5], expected.strLastFailure);

        const nlohmann::json& object = vecJsonResults[i];
        EXPECT_EQ(object["host"], strHost);
        EXPECT_EQ(object["result"], strResult);
        EXPECT_EQ(object["bytes"], result.uBytes);
        EXPECT_EQ(object["attempts"], expected.nAttempts);
        EXPECT_DOUBLE_EQ(object["seconds"].get<double>(), static_cast<double>(result.uMs) / 1000.0);
        EXPECT_EQ(object.contains("reason"), !expected.bComplete);
        if (!expected.bComplete) {
            EXPECT_EQ(object["reason"], expected.strLastFailure);
        }
    }

    // Never more at once than allowed, and as many as allowed while enough were waiting.
    EXPECT_EQ(*std::max_element(m_output.vecRunning.begin(), m_output.vecRunning.end()),
              test.uParallel);
    EXPECT_EQ(m_loop.TimerCount(), 0U);

    // A gateway is tried again only after every gateway has had its first attempt.
    std::uint64_t uLastFirst = 0;
    std::uint64_t uFirstRetry = UINT64_MAX;
    for (const auto& pServer : m_vecServers) {
        const std::vector<std::uint64_t> vecTimes = RequestTimes(*pServer);
        uLastFirst = std::max(uLastFirst, vecTimes.front());
        if (vecTimes.size() > 1) {
            uFirstRetry = std::min(uFirstRetry, vecTimes[1]);
        }
    }
    EXPECT_LE(uLastFirst, uFirstRetry);

    // Every report in the JSON Lines is one of the text's lines, behind its gateway.
    std::size_t uReports = 0;
    for (const nlohmann::json& object : vecJson) {
        if (object.contains("text")) {
            ++uReports;
            const std::string strLine = object["host"].get<std::string>() + ": " +
                                        WithoutLineEnds(object["text"].get<std::string>()) + "\n";
            EXPECT_NE(strText.find(strLine), std::string::npos) << strLine;
        }
    }
    EXPECT_EQ(uReports + 100, vecJson.size());
    EXPECT_EQ(strText.find("\r"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Settings, FleetOfAHundredTest,
                         ::testing::Values(CFleetCase{"SixteenAtOnceNoRetry", 16, 0},
                                           CFleetCase{"SevenAtOnceTwoRetries", 7, 2},
                                           CFleetCase{"OneAtATimeOneRetry", 1, 1}),
                         [](const ::testing::TestParamInfo<CFleetCase>& info) {
                             return info.param.pszName;
                         });

// The interruption comes while gateways that never answer hold every slot and more wait: the
// transfers under way end without another report, and every gateway still has its result.
TEST_F(FleetRunnerTest, InterruptionEndsEveryTransferAndLeavesEveryGatewayAResult) {
    StartGateways({Gateway::Completes, Gateway::NeverAnswers, Gateway::NeverAnswers,
                   Gateway::NeverAnswers, Gateway::NeverAnswers});
    CFleetRunner runner(m_loop, m_output,
                        {HeldFileAt(m_dir / "fw.~~~"), REMOTE_NAME, m_uPort, 2, 3, {}});
    m_output.pRunner = &runner;
    const TimerId uTimer = m_loop.SetTimer(2000, TimerKind::OneShot, [&runner] {
        runner.Cancel(CTftpReport(TftpReportCode::FleetInterrupted));
    });
    const std::vector<CGatewayResult> vecResults = RunToEnd(runner);
    m_loop.KillTimer(uTimer);

    ASSERT_EQ(vecResults.size(), 5U);
    EXPECT_TRUE(vecResults[0].bComplete);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_FALSE(vecResults[i].bComplete);
        EXPECT_EQ(vecResults[i].strLastFailure, "interrupted");
        EXPECT_EQ(m_output.mapFinals[m_vecHosts[i]], 0);
    }
    EXPECT_EQ(vecResults[1].nAttempts, 1U);
    EXPECT_EQ(vecResults[2].nAttempts, 1U);
    EXPECT_EQ(vecResults[3].nAttempts, 0U);
    EXPECT_EQ(vecResults[1].uMs, 2000U);
    EXPECT_EQ(runner.RunningCount(), 0U);
    EXPECT_EQ(m_loop.TimerCount(), 0U);
    // Only the servers' own are left: five listening, and the transfer of the one that answered.
    EXPECT_EQ(m_loop.WatchCount(), 6U);
}

// One gateway under two texts of the same address is upgraded once, under the first.
TEST_F(FleetRunnerTest, AddressInAnOlderFormIsNeverLookedUp) {
    StartGateways({Gateway::Completes});
    m_vecHosts.push_back("127.0.10");
    const std::vector<CGatewayResult> vecResults = Run(4, 0);

    ASSERT_EQ(vecResults.size(), 2U);
    EXPECT_TRUE(vecResults[0].bComplete);
    EXPECT_EQ(vecResults[1].strHost, "127.0.10");
    EXPECT_FALSE(vecResults[1].bComplete);
    EXPECT_EQ(vecResults[1].nAttempts, 0U);
    EXPECT_EQ(vecResults[1].strLastFailure,
              "Unable to resolve host 127.0.10: not an address of four decimal numbers 0 to 255.");
    EXPECT_EQ(RequestTimes(*m_vecServers[0]).size(), 1U);
}

}  // namespace
