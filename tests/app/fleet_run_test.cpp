// The window's runs over scripted gateways on virtual time: what each row shows as the fleet goes,
// what the log and the history hear, and a second run of the failed rows alone.

#include "app/fleet_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/poll_event_loop.h"
#include "tests/app/scripted_gateways.h"
#include "tests/support/fake_tftp_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/held_file_at.h"
#include "tests/support/temp_dir.h"
#include "tftp/report_text.h"

namespace {

using enum FleetGatewayState;

// Twelve full TFTP blocks of 512 bytes and a short one of 7, 6151 bytes in all.
constexpr std::size_t IMAGE_SIZE = 12 * 512 + 7;
constexpr std::uint32_t REFRESH_MS = 250;
constexpr std::uint32_t SLOW_ACK_MS = 400;

// Row numbers carry on from the scripted gateways, so the name that never resolves must be added
// to the table after all of them.
enum Row : std::size_t { Unresolvable = SCRIPTED_GATEWAYS, ROWS };

// Every change, line and result the run tells, and an action inside a change of a row.
class CRecordingView final : public IFleetRunView {
public:
    // Only a reference is kept, so the table must outlive the view.
    explicit CRecordingView(const CGatewayTable& table) : m_table(table) {}

    std::map<std::size_t, std::vector<int>> mapProgress;  // each distinct bar value, in order
    std::vector<std::string> vecLog;
    std::vector<std::pair<std::size_t, CGatewayResult>> vecResults;
    int nDone = 0;
    // Empty unless a test sets it; it is called on every change, so an action meant to happen once
    // needs its own flag.
    std::function<void(std::size_t uRow)> fnOnChange;

    // The bar is read from the table at the moment of the call. Only a repeat of the last value is
    // dropped: 0, 0, 250 is kept as 0, 250, while a fall back to 0 would be kept too and show up
    // as an unsorted list.
    void OnRowChanged(std::size_t uRow) override {
        const std::optional<int> nPerMille = m_table.ProgressPerMille(uRow);
        std::vector<int>& vecBar = mapProgress[uRow];
        if (nPerMille && (vecBar.empty() || vecBar.back() != *nPerMille)) {
            vecBar.push_back(*nPerMille);
        }
        if (fnOnChange) {
            fnOnChange(uRow);
        }
    }
    void OnRunLog(const std::string& strLine) override { vecLog.push_back(strLine); }
    // Results stand in the order the gateways end, not in row order, so the tests look them up by
    // row number.
    void OnRowResult(std::size_t uRow, const CGatewayResult& result) override {
        vecResults.emplace_back(uRow, result);
    }
    void OnRunDone() override { ++nDone; }

private:
    const CGatewayTable& m_table;
};

class FleetRunTest : public ::testing::Test {
protected:
    // The order of the addresses fixes the row numbers: the server at index i answers for row i.
    // The checks are EXPECT because GoogleTest's ASSERT macros cannot be used in a constructor.
    FleetRunTest() : m_loop(CPollEventLoop::Clock::Virtual) {
        WriteFileBytes(m_dir / "fw.~~~", PatternBytes(IMAGE_SIZE, 9));
        const std::vector<std::string> vecAddresses = {"127.0.0.40", "127.0.0.41", "127.0.0.42",
                                                       "127.0.0.43"};
        m_vecServers = StartScriptedGateways(m_loop, vecAddresses, 13, SLOW_ACK_MS);
        EXPECT_EQ(m_vecServers.size(), vecAddresses.size()) << "no port free at every address";
        for (const std::string& strAddress : vecAddresses) {
            EXPECT_EQ(m_table.Add(strAddress), "");
        }
        // The .invalid domain is reserved, so no real host can answer to this name.
        EXPECT_EQ(m_table.Add("gateway.invalid"), "");
    }

    // Returns once the run is finished or ten minutes of virtual time have passed, so a caller
    // that relies on the end checks IsFinished. The plan has one port for the whole fleet, which
    // is why every server must listen on the same one.
    std::unique_ptr<CFleetRun> Run(const std::vector<std::size_t>& vecRows) {
        CFleetPlan plan{HeldFileAt(m_dir / "fw.~~~"),
                        "GATEFIRM.BIN",
                        m_vecServers.front()->Port(),
                        2,
                        1,
                        {},
                        REFRESH_MS};
        auto pRun = std::make_unique<CFleetRun>(m_loop, m_table, vecRows, std::move(plan),
                                                IMAGE_SIZE, m_view);
        pRun->Start();
        m_loop.RunUntil([&pRun] { return pRun->IsFinished(); }, 600000);
        return pRun;
    }

    std::vector<std::size_t> AllRows() const {
        std::vector<std::size_t> vecRows(m_table.RowCount());
        for (std::size_t i = 0; i < vecRows.size(); ++i) {
            vecRows[i] = i;
        }
        return vecRows;
    }

    // Builds the text a row is expected to show from the result the view heard. It reads
    // eLastFailure without a check, so the result must hold a failure.
    std::string Outcome(const CGatewayResult& result) const {
        return result.strLastFailure + " (" + ReportCodeName(*result.eLastFailure) + ")";
    }

    // Members are destroyed from the last to the first, so the loop outlives the servers that run
    // on it, and the table outlives the view that refers to it.
    CPollEventLoop m_loop;
    CTempDir m_dir;
    std::vector<std::unique_ptr<CFakeTftpServer>> m_vecServers;
    CGatewayTable m_table;
    CRecordingView m_view{m_table};
};

TEST_F(FleetRunTest, EachRowShowsHowItsGatewayWent) {
    const std::unique_ptr<CFleetRun> pRun = Run(AllRows());
    ASSERT_TRUE(pRun->IsFinished());
    EXPECT_EQ(m_view.nDone, 1);

    const std::vector<FleetGatewayState> vecStates = {Complete, Failed, Failed, Complete, Failed};
    // Silent and Refuses are each tried twice; the unresolved name fails before any attempt is
    // made, hence 0.
    const std::vector<unsigned> vecAttempts = {1, 2, 2, 1, 0};
    ASSERT_EQ(m_view.vecResults.size(), std::size_t{ROWS});
    for (std::size_t i = 0; i < ROWS; ++i) {
        const CGatewayRow& row = m_table.Row(i);
        SCOPED_TRACE(row.strHost);
        EXPECT_EQ(row.state, vecStates[i]);
        EXPECT_EQ(m_table.CellText(i, GatewayColumn::State), GatewayStateWord(vecStates[i]));
        EXPECT_EQ(row.nAttempts, vecAttempts[i]);
        EXPECT_EQ(m_table.CellText(i, GatewayColumn::Address), i < Unresolvable ? row.strHost : "");
        const auto itResult =
            std::ranges::find(m_view.vecResults, i, [](const auto& entry) { return entry.first; });
        // ASSERT, since the iterator is dereferenced below.
        ASSERT_NE(itResult, m_view.vecResults.end());
        if (vecStates[i] == Complete) {
            EXPECT_EQ(m_table.ProgressPerMille(i), 1000);
        } else {
            EXPECT_EQ(row.strOutcome, Outcome(itResult->second));
        }
    }
    EXPECT_NE(m_table.Row(Refuses).strOutcome.find("Access violation"), std::string::npos);
    // An attempt that took no time on the loop's clock has no rate to show.
    EXPECT_EQ(m_table.CellText(Completes, GatewayColumn::Rate), "");
    EXPECT_NE(m_table.CellText(Slow, GatewayColumn::Rate), "");
    // The slow gateway's bar climbs while it runs, not only at its end.
    const std::vector<int>& vecSlowBar = m_view.mapProgress[Slow];
    // A bar that only jumped from empty to full would give two distinct values; four or more need
    // steps in between.
    EXPECT_GE(vecSlowBar.size(), 4U);
    EXPECT_TRUE(std::ranges::is_sorted(vecSlowBar));
    EXPECT_TRUE(std::ranges::any_of(m_view.vecLog, [](const std::string& strLine) {
        return strLine.starts_with("gateway.invalid: Unable to resolve host gateway.invalid");
    }));
    const CRunTotals totals = pRun->Totals();
    EXPECT_EQ(totals.uComplete, 2U);
    EXPECT_EQ(totals.uFailed, 3U);
    // Both counts are unsigned, so the sum is 0 only when each of them is.
    EXPECT_EQ(totals.uRunning + totals.uToGo, 0U);
    EXPECT_EQ(m_table.FailedRows(), (std::vector<std::size_t>{Silent, Refuses, Unresolvable}));
}

// Retry failed: a run of the failed rows alone leaves the others as they were, and asks nothing
// of their gateways.
TEST_F(FleetRunTest, ASecondRunTakesTheFailedRowsAlone) {
    // The returned run is dropped at once; what the second run needs, the failed states, stays in
    // the table.
    Run(AllRows());
    const std::size_t uRequestsBefore = m_vecServers[Completes]->Packets().size();
    // Without this the five results of the first run would be counted with the three of the
    // second.
    m_view.vecResults.clear();

    Run(m_table.FailedRows());

    EXPECT_EQ(m_vecServers[Completes]->Packets().size(), uRequestsBefore);
    EXPECT_EQ(m_view.vecResults.size(), 3U);
    EXPECT_EQ(m_table.Row(Completes).state, Complete);
    EXPECT_EQ(m_table.Row(Slow).state, Complete);
    // Attempts are counted afresh in each run: two here, not the four of both runs together.
    EXPECT_EQ(m_table.Row(Silent).nAttempts, 2U);
    // nDone is not cleared between the runs, so it counts one end for each.
    EXPECT_EQ(m_view.nDone, 2);
}

// Cancel selected, from inside a change of the row it cancels: that gateway hears the cancel and
// ends interrupted, the others end as they would.
TEST_F(FleetRunTest, CancellingARowEndsItAloneAsInterrupted) {
    bool bCancelled = false;
    // The change handler needs the run while it is still going, and Run hands it over only after
    // the loop has stopped, so this test builds and starts its own.
    std::unique_ptr<CFleetRun> pRun;
    m_view.fnOnChange = [&](std::size_t uRow) {
        // Past 300 of 1000 the transfer is surely under way, and the cancel meets a gateway that
        // has already taken data.
        if (uRow == Slow && !bCancelled && m_table.ProgressPerMille(Slow).value_or(0) > 300) {
            // Set before the cancel, so that a change of the row told from within CancelRows does
            // not cancel it again.
            bCancelled = true;
            pRun->CancelRows({Slow});
        }
    };
    CFleetPlan plan{HeldFileAt(m_dir / "fw.~~~"),
                    "GATEFIRM.BIN",
                    m_vecServers.front()->Port(),
                    2,
                    1,
                    {},
                    REFRESH_MS};
    pRun = std::make_unique<CFleetRun>(m_loop, m_table, AllRows(), std::move(plan), IMAGE_SIZE,
                                       m_view);
    pRun->Start();
    m_loop.RunUntil([&pRun] { return pRun->IsFinished(); }, 600000);

    ASSERT_TRUE(bCancelled);
    EXPECT_EQ(m_table.Row(Slow).state, Interrupted);
    EXPECT_EQ(
        m_table.Row(Slow).strOutcome,
        Outcome(std::ranges::find(m_view.vecResults, std::size_t{Slow}, [](const auto& entry) {
                    return entry.first;
                })->second));
    // The gateway's last packet is a TFTP error with code 0, whose meaning is carried by its text
    // alone.
    EXPECT_EQ(m_vecServers[Slow]->Packets().back().strBytes, TftpError(0, "Transfer cancelled"));
    // One row that completes and one that fails show that the cancel touched neither.
    EXPECT_EQ(m_table.Row(Completes).state, Complete);
    EXPECT_EQ(m_table.Row(Refuses).state, Failed);
}

}  // namespace
