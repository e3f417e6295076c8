// What a front end hears of a fleet: its reports, a result for each gateway, where it stands, and
// its end; and that it may end the fleet at any of them. Scripted gateways on a virtual-time loop.

#include <gtest/gtest.h>

#include <functional>
#include <map>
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
#include "tftp/tftp_protocol.h"

namespace {

constexpr const char* REMOTE_NAME = "GATEFIRM.BIN";
constexpr std::size_t IMAGE_SIZE = 40 * 512;
constexpr std::uint32_t PROGRESS_MS = 250;
const CTftpReport CANCELLED(TftpReportCode::FleetInterrupted);

// Everything the fleet tells, in order, and an action that runs inside each report.
class CFakeObserver final : public IFleetObserver {
public:
    std::vector<std::size_t> vecReportGateways;
    std::vector<std::string> vecResultHosts;
    std::vector<CFleetProgress> vecProgress;
    std::vector<std::vector<CGatewayResult>> vecDone;
    std::map<std::size_t, std::vector<FleetGatewayState>> mapStates;
    std::function<void(bool bFinal)> fnOnReport;
    std::function<void(std::size_t uGateway, FleetGatewayState eState)> fnOnState;
    std::function<void()> fnOnDone;

    void OnFleetReport(std::size_t uGateway, const CTftpReport& /*report*/, bool bFinal) override {
        EXPECT_TRUE(vecDone.empty()) << "a report after the end";
        vecReportGateways.push_back(uGateway);
        if (fnOnReport) {
            fnOnReport(bFinal);
        }
    }
    void OnGatewayState(std::size_t uGateway, FleetGatewayState eState) override {
        EXPECT_TRUE(vecDone.empty()) << "a state after the end";
        mapStates[uGateway].push_back(eState);
        if (fnOnState) {
            fnOnState(uGateway, eState);
        }
    }
    void OnGatewayResult(std::size_t uGateway, const CGatewayResult& result) override {
        EXPECT_TRUE(vecDone.empty()) << "a result after the end";
        EXPECT_TRUE(IsEndState(mapStates[uGateway].back())) << "a result before its end state";
        vecResultHosts.push_back(result.strHost);
    }
    void OnFleetProgress(const CFleetProgress& progress) override {
        vecProgress.push_back(progress);
    }
    void OnFleetDone(const std::vector<CGatewayResult>& vecResults) override {
        vecDone.push_back(vecResults);
        if (fnOnDone) {
            fnOnDone();
        }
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
    const std::size_t uReportsAtEnd = m_observer.vecReportGateways.size();
    m_loop.RunUntil([] { return false; }, 10000);
    EXPECT_EQ(m_observer.vecReportGateways.size(), uReportsAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, FleetCancelTest,
    ::testing::Values(CCancelCase{"BeforeTheLoopTurns", CancelMoment::BeforeTheLoopTurns},
                      CCancelCase{"InsideTheFirstReport", CancelMoment::InsideTheFirstReport},
                      CCancelCase{"InsideAFinalReport", CancelMoment::InsideAFinalReport}),
    [](const ::testing::TestParamInfo<CCancelCase>& info) { return info.param.pszName; });

using enum FleetGatewayState;

// What a row shows of each gateway, told as it changes and readable at any time: a gateway that
// completes, one that never answers and is tried again, a host text that can never resolve, and
// a second text for the first gateway's address.
TEST_F(FleetEventsTest, EveryGatewayTellsEachStateItPassesThrough) {
    StartGateways({false, true});
    m_vecHosts.insert(m_vecHosts.end(), {"127.0.0", m_vecHosts.front()});
    CFleetPlan plan = Plan(2);
    plan.nRetries = 1;
    CFleetRunner runner(m_loop, m_observer, std::move(plan));
    std::uint64_t uBytesMidway = 0;
    m_observer.fnOnReport = [&](bool /*bFinal*/) {
        if (runner.StateOf(0) == Sending) {
            uBytesMidway = std::max(uBytesMidway, runner.BytesSentTo(0));
        }
    };
    RunToEnd(runner);

    EXPECT_EQ(m_observer.mapStates[0], (std::vector{Waiting, Sending, Complete}));
    EXPECT_EQ(m_observer.mapStates[1], (std::vector{Waiting, Sending, Waiting, Sending, Failed}));
    EXPECT_EQ(m_observer.mapStates[2], (std::vector{Failed}));
    EXPECT_EQ(m_observer.mapStates[3], (std::vector{SameAsAnother}));
    const std::vector<unsigned> vecAttempts = {1, 2, 0, 0};
    for (std::size_t i = 0; i < m_vecHosts.size(); ++i) {
        SCOPED_TRACE(m_vecHosts[i]);
        EXPECT_EQ(runner.HostOf(i), m_vecHosts[i]);
        EXPECT_EQ(runner.StateOf(i), m_observer.mapStates[i].back());
        EXPECT_EQ(runner.AttemptsOf(i), vecAttempts[i]);
    }
    EXPECT_EQ(runner.AddressOf(0), 0x7F000014U);
    EXPECT_EQ(runner.AddressOf(2), std::nullopt);
    EXPECT_GT(uBytesMidway, 0U);
    EXPECT_LT(uBytesMidway, IMAGE_SIZE);
    EXPECT_EQ(runner.BytesSentTo(0), IMAGE_SIZE);
}

enum class CancelTarget : std::uint8_t {
    Sending,        // a gateway that never answers, from outside any report
    Waiting,        // a gateway that waits for a free transfer
    InsideItsTick,  // the one sending, from inside a report of its own transfer
    Ended,          // a gateway that has its result already
};

struct CCancelOneCase {
    const char* pszName;
    CancelTarget eTarget;
};

class FleetCancelOneTest : public FleetEventsTest,
                           public ::testing::WithParamInterface<CCancelOneCase> {};

// One at a time over three gateways, the second of which never answers: the one cancelled ends as
// interrupted (its server hears the cancel if it was asked), and the others run as they would.
TEST_P(FleetCancelOneTest, TheOthersRunOnAndTheOneEndsInterrupted) {
    StartGateways({false, true, false});
    CFleetRunner runner(m_loop, m_observer, Plan(1));
    const CancelTarget eTarget = GetParam().eTarget;
    const std::size_t uTarget = eTarget == CancelTarget::Waiting ? 2
                                : eTarget == CancelTarget::Ended ? 0
                                                                 : 1;
    m_observer.fnOnState = [&](std::size_t uGateway, FleetGatewayState eState) {
        const bool bNow =
            (eTarget == CancelTarget::Waiting && uGateway == 1 && eState == Sending) ||
            (eTarget == CancelTarget::Ended && uGateway == 1 && eState == Sending);
        if (bNow) {
            runner.CancelGateway(uTarget, CANCELLED);
        }
    };
    m_observer.fnOnReport = [&](bool /*bFinal*/) {
        if (eTarget == CancelTarget::InsideItsTick && runner.StateOf(1) == Sending) {
            runner.CancelGateway(1, CANCELLED);
        }
    };
    const TimerId uTimer = m_loop.SetTimer(1000, TimerKind::OneShot, [&] {
        if (eTarget == CancelTarget::Sending) {
            runner.CancelGateway(1, CANCELLED);
        }
    });
    RunToEnd(runner);
    m_loop.KillTimer(uTimer);

    ASSERT_EQ(m_observer.vecDone.size(), 1U);
    const std::vector<CGatewayResult>& vecResults = m_observer.vecDone.front();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(m_vecHosts[i]);
        const bool bCancelled = i == uTarget && eTarget != CancelTarget::Ended;
        const FleetGatewayState eEnd = bCancelled ? Interrupted : i == 1 ? Failed : Complete;
        EXPECT_EQ(runner.StateOf(i), eEnd);
        EXPECT_EQ(vecResults[i].bComplete, eEnd == Complete);
        if (bCancelled) {
            EXPECT_EQ(vecResults[i].strLastFailure, ReportBody(CANCELLED));
        }
    }
    const std::vector<CFakePacket>& vecSilent = m_vecServers[1]->Packets();
    ASSERT_FALSE(vecSilent.empty());
    const bool bToldOfCancel = vecSilent.back().strBytes == TftpError(0, TRANSFER_CANCELLED_TEXT);
    EXPECT_EQ(bToldOfCancel, uTarget == 1 && eTarget != CancelTarget::Ended);
    EXPECT_EQ(m_vecServers[2]->Packets().empty(), eTarget == CancelTarget::Waiting);
    EXPECT_EQ(runner.RunningCount(), 0U);
    EXPECT_EQ(m_loop.TimerCount(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FleetCancelOneTest,
    ::testing::Values(CCancelOneCase{"Sending", CancelTarget::Sending},
                      CCancelOneCase{"Waiting", CancelTarget::Waiting},
                      CCancelOneCase{"InsideItsTick", CancelTarget::InsideItsTick},
                      CCancelOneCase{"Ended", CancelTarget::Ended}),
    [](const ::testing::TestParamInfo<CCancelOneCase>& info) { return info.param.pszName; });

// A front end may let the fleet go as soon as it has ended, from inside its end.
TEST_F(FleetEventsTest, TheObserverMayDestroyTheFleetInsideItsEnd) {
    StartGateways({false, false});
    auto pRunner = std::make_unique<CFleetRunner>(m_loop, m_observer, Plan(2));
    m_observer.fnOnDone = [&pRunner] { pRunner.reset(); };
    pRunner->Start(m_vecHosts);
    m_loop.RunUntil([&pRunner] { return pRunner == nullptr; }, 60000);

    EXPECT_EQ(pRunner, nullptr);
    ASSERT_EQ(m_observer.vecDone.size(), 1U);
    EXPECT_TRUE(m_observer.vecDone.front()[1].bComplete);
}

}  // namespace
