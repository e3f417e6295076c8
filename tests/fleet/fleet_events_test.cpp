// What a front end hears of a fleet: its reports, a result for each gateway, where it stands, and
// its end; and that it may end the fleet at any of them. Scripted gateways on a virtual-time loop.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fleet/fleet_runner.h"
#include "platform/poll_event_loop.h"
#include "tests/support/fake_tftp_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/held_file_at.h"
#include "tests/support/servers_at_one_port.h"
#include "tests/support/temp_dir.h"
#include "tftp/report_text.h"

namespace {

constexpr const char* REMOTE_NAME = "GATEFIRM.BIN";
constexpr std::size_t IMAGE_SIZE = 40 * 512;
constexpr std::uint32_t PROGRESS_MS = 250;
const CTftpReport CANCELLED(TftpReportCode::FleetInterrupted);

// Everything the fleet tells, in order, and an action that runs inside each report.
class CFakeObserver final : public IFleetObserver {
public:
    std::vector<std::string> vecReportHosts;
    std::vector<std::string> vecResultHosts;
    std::vector<CFleetProgress> vecProgress;
    std::vector<std::vector<CGatewayResult>> vecDone;
    std::function<void(bool bFinal)> fnOnReport;

    void OnFleetReport(const std::string& strHost, const CTftpReport& /*report*/,
                       bool bFinal) override {
        EXPECT_TRUE(vecDone.empty()) << "a report after the end";
        vecReportHosts.push_back(strHost);
        if (fnOnReport) {
            fnOnReport(bFinal);
        }
    }
    void OnGatewayResult(const CGatewayResult& result) override {
        EXPECT_TRUE(vecDone.empty()) << "a result after the end";
        vecResultHosts.push_back(result.strHost);
    }
    void OnFleetProgress(const CFleetProgress& progress) override {
        vecProgress.push_back(progress);
    }
    void OnFleetDone(const std::vector<CGatewayResult>& vecResults) override {
        vecDone.push_back(vecResults);
    }
};

class FleetEventsTest : public ::testing::Test {
protected:
    FleetEventsTest() : m_loop(CPollEventLoop::Clock::Virtual) {
        WriteFileBytes(m_dir / "fw.~~~", PatternBytes(IMAGE_SIZE, 5));
    }

    // Gateway i listens at 127.0.0.(20 + i); the silent ones never answer.
    void StartGateways(const std::vector<bool>& vecSilent) {
        for (std::size_t i = 0; i < vecSilent.size(); ++i) {
            m_vecHosts.push_back("127.0.0." + std::to_string(20 + i));
        }
        m_vecServers = StartServersAtOnePort<CFakeTftpServer>(m_vecHosts, [this] {
            return std::make_unique<CFakeTftpServer>(m_loop, [this] { return m_loop.NowMs(); });
        });
        ASSERT_EQ(m_vecServers.size(), vecSilent.size()) << "no port free at every address";
        for (std::size_t i = 0; i < vecSilent.size(); ++i) {
            if (vecSilent[i]) {
                m_vecServers[i]->AddRule({1, FakeReply::GoSilent});
            }
        }
    }

    CFleetPlan Plan(std::size_t uParallel) const {
        return {HeldFileAt(m_dir / "fw.~~~"),
                REMOTE_NAME,
                m_vecServers.front()->Port(),
                uParallel,
                0,
                {},
                PROGRESS_MS};
    }

    void RunToEnd(CFleetRunner& runner) {
        runner.Start(m_vecHosts);
        m_loop.RunUntil([&runner] { return runner.IsFinished(); });
    }

    CPollEventLoop m_loop;
    CTempDir m_dir;
    std::vector<std::unique_ptr<CFakeTftpServer>> m_vecServers;
    std::vector<std::string> m_vecHosts;
    CFakeObserver m_observer;
};

// A result for each gateway as it ends, where the fleet stands on the loop's time, and one end
// with the results in the order named.
TEST_F(FleetEventsTest, EachGatewayEndsOnceAndTheFleetOnce) {
    StartGateways({false, true, false});
    CFleetRunner runner(m_loop, m_observer, Plan(2));
    RunToEnd(runner);

    ASSERT_EQ(m_observer.vecDone.size(), 1U);
    const std::vector<CGatewayResult>& vecResults = m_observer.vecDone.front();
    ASSERT_EQ(vecResults.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(vecResults[i].strHost, m_vecHosts[i]);
        EXPECT_EQ(vecResults[i].bComplete, i != 1);
    }
    // The silent gateway is the last to end: it waits for its timeout.
    EXPECT_EQ(m_observer.vecResultHosts,
              (std::vector<std::string>{m_vecHosts[0], m_vecHosts[2], m_vecHosts[1]}));
    ASSERT_FALSE(m_observer.vecProgress.empty());
    const CFleetProgress& last = m_observer.vecProgress.back();
    EXPECT_EQ(last.uComplete, 2U);
    EXPECT_EQ(last.uRunning, 1U);
    EXPECT_EQ(last.uToGo, 0U);
    EXPECT_EQ(last.uBytesSent, 2 * IMAGE_SIZE);
    EXPECT_EQ(m_loop.TimerCount(), 0U);
}

enum class CancelMoment : std::uint8_t {
    BeforeTheLoopTurns,
    InsideTheFirstReport,  // a session's, while the fleet is still being started
    InsideAFinalReport,    // the first transfer's end
};

struct CCancelCase {
    const char* pszName;
    CancelMoment eMoment;
};

class FleetCancelTest : public FleetEventsTest,
                        public ::testing::WithParamInterface<CCancelCase> {};

// Cancelled inside a report of a session, or before the loop first turns: the transfers under way
// end without another report, every gateway has one result, and the fleet ends once.
TEST_P(FleetCancelTest, EveryGatewayGetsItsResultAndTheFleetEndsOnce) {
    StartGateways({false, true, true, false});
    CFleetRunner runner(m_loop, m_observer, Plan(2));
    const CancelMoment eMoment = GetParam().eMoment;
    m_observer.fnOnReport = [&](bool bFinal) {
        if (eMoment == CancelMoment::InsideTheFirstReport ||
            (eMoment == CancelMoment::InsideAFinalReport && bFinal)) {
            runner.Cancel(CANCELLED);
            runner.Cancel(CTftpReport(TftpReportCode::WaitFailed, {},
                                      "a second reason, which does not count"));
        }
    };
    runner.Start(m_vecHosts);
    if (eMoment == CancelMoment::BeforeTheLoopTurns) {
        runner.Cancel(CANCELLED);
        EXPECT_TRUE(runner.IsFinished());
    }
    m_loop.RunUntil([&runner] { return runner.IsFinished(); });

    ASSERT_EQ(m_observer.vecDone.size(), 1U);
    const std::vector<CGatewayResult>& vecResults = m_observer.vecDone.front();
    ASSERT_EQ(vecResults.size(), 4U);
    EXPECT_EQ(m_observer.vecResultHosts.size(), 4U);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(vecResults[i].bComplete) << m_vecHosts[i];
        EXPECT_EQ(vecResults[i].strLastFailure, ReportBody(CANCELLED)) << m_vecHosts[i];
    }
    EXPECT_EQ(runner.RunningCount(), 0U);
    EXPECT_EQ(m_loop.TimerCount(), 0U);
    const std::size_t uReportsAtEnd = m_observer.vecReportHosts.size();
    m_loop.RunUntil([] { return false; }, 10000);
    EXPECT_EQ(m_observer.vecReportHosts.size(), uReportsAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, FleetCancelTest,
    ::testing::Values(CCancelCase{"BeforeTheLoopTurns", CancelMoment::BeforeTheLoopTurns},
                      CCancelCase{"InsideTheFirstReport", CancelMoment::InsideTheFirstReport},
                      CCancelCase{"InsideAFinalReport", CancelMoment::InsideAFinalReport}),
    [](const ::testing::TestParamInfo<CCancelCase>& info) { return info.param.pszName; });

}  // namespace
