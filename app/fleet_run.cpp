/*
 * Carries the news of one fleet run into the rows of the gateway table and tells the view which
 * rows to draw again. Start clears the rows and hands their hosts to the runner in order, so
 * gateway number i in the callbacks stands for m_vecRows[i]. States, reports and results come back
 * through the observer methods, and Follow refreshes an attempt's bytes and time. Totals counts
 * the rows afresh at each call, so no running sums are kept.
 */
#include "app/fleet_run.h"

#include <algorithm>
#include <utility>

#include "tftp/report_text.h"

namespace {

std::string OutcomeText(const std::string& strText, TftpReportCode eCode) {
    return strText + " (" + ReportCodeName(eCode) + ")";
}

}  // namespace

CFleetRun::CFleetRun(IEventLoop& loop, CGatewayTable& table, std::vector<std::size_t> vecRows,
                     CFleetPlan plan, std::uint64_t uImageSize, IFleetRunView& view)
    : m_loop(loop),
      m_table(table),
      m_vecRows(std::move(vecRows)),
      m_vecAttemptStartMs(m_vecRows.size(), 0),
      m_uImageSize(uImageSize),
      m_view(view),
      m_runner(loop, *this, std::move(plan)) {}

void CFleetRun::Start() {
    std::vector<std::string> vecHosts;
    for (const std::size_t uRow : m_vecRows) {
        CGatewayRow& row = m_table.Row(uRow);
        vecHosts.push_back(row.strHost);
        // Only the host outlives the reset; the state and bytes of an earlier run would otherwise
        // be counted by Totals as this run's.
        CGatewayRow fresh;
        fresh.strHost = row.strHost;
        fresh.uImageSize = m_uImageSize;
        row = std::move(fresh);
        m_view.OnRowChanged(uRow);
    }
    m_uStartMs = m_loop.NowMs();
    m_runner.Start(vecHosts);
}

void CFleetRun::CancelAll() {
    m_runner.Cancel(CTftpReport(TftpReportCode::FleetInterrupted));
}

void CFleetRun::CancelRows(const std::vector<std::size_t>& vecRows) {
    for (std::size_t i = 0; i < m_vecRows.size(); ++i) {
        if (std::ranges::find(vecRows, m_vecRows[i]) != vecRows.end()) {
            m_runner.CancelGateway(i, CTftpReport(TftpReportCode::FleetInterrupted));
        }
    }
}

CRunTotals CFleetRun::Totals() const {
    CRunTotals totals;
    for (const std::size_t uRow : m_vecRows) {
        const CGatewayRow& row = m_table.Row(uRow);
        // A row with no state yet, or marked SameAsAnother, is in none of the counts, so the four
        // may add up to less than the rows.
        if (!row.state || *row.state == FleetGatewayState::SameAsAnother) {
            continue;
        }
        if (*row.state == FleetGatewayState::Complete) {
            ++totals.uComplete;
        } else if (IsEndState(*row.state)) {
            ++totals.uFailed;
        } else if (*row.state == FleetGatewayState::Sending) {
            ++totals.uRunning;
        } else {
            ++totals.uToGo;
        }
        totals.uBytesSent += row.uBytesSent;
    }
    // The clock stands still once the run is finished: started at 1000 and ended at 61000, it
    // tells 60000 ms however late it is asked.
    totals.uElapsedMs = (IsFinished() ? m_uEndMs : m_loop.NowMs()) - m_uStartMs;
    return totals;
}

void CFleetRun::OnFleetReport(std::size_t uGateway, const CTftpReport& report, bool bFinal) {
    if (report.Kind() == TftpReportKind::Tick) {
        return;
    }
    m_view.OnRunLog(m_runner.HostOf(uGateway) + ": " + ReportBody(report));
    if (bFinal) {
        CGatewayRow& row = m_table.Row(m_vecRows[uGateway]);
        row.strOutcome = OutcomeText(ReportBody(report), report.eCode);
        Follow(uGateway);
    }
}

void CFleetRun::OnGatewayState(std::size_t uGateway, FleetGatewayState eState) {
    CGatewayRow& row = m_table.Row(m_vecRows[uGateway]);
    row.state = eState;
    row.address = m_runner.AddressOf(uGateway);
    row.nAttempts = m_runner.AttemptsOf(uGateway);
    if (eState == FleetGatewayState::Sending) {
        // Set before Follow, which measures the attempt from here.
        m_vecAttemptStartMs[uGateway] = m_loop.NowMs();
        row.strOutcome.clear();
    }
    Follow(uGateway);
}

void CFleetRun::OnGatewayResult(std::size_t uGateway, const CGatewayResult& result) {
    CGatewayRow& row = m_table.Row(m_vecRows[uGateway]);
    row.nAttempts = result.nAttempts;
    row.uBytesSent = result.uBytes;
    if (!result.bComplete) {
        row.strOutcome =
            OutcomeText(result.strLastFailure,
                        result.eLastFailure.value_or(TftpReportCode::StoppedWithoutResult));
    }
    m_view.OnRowChanged(m_vecRows[uGateway]);
    m_view.OnRowResult(m_vecRows[uGateway], result);
}

// The rows under way are brought up to date as often as the fleet tells where it stands.
void CFleetRun::OnFleetProgress(const CFleetProgress& /*progress*/) {
    for (std::size_t i = 0; i < m_vecRows.size(); ++i) {
        if (m_runner.StateOf(i) == FleetGatewayState::Sending) {
            Follow(i);
        }
    }
}

void CFleetRun::OnFleetDone(const std::vector<CGatewayResult>& /*vecResults*/) {
    // The end time is set before the view is told, since the view asks for Totals; nothing may
    // follow the call, as the view may destroy the run in it.
    m_uEndMs = m_loop.NowMs();
    m_view.OnRunDone();
}

// The bytes and the time of the attempt under way, or of the one that has just ended.
void CFleetRun::Follow(std::size_t uGateway) {
    CGatewayRow& row = m_table.Row(m_vecRows[uGateway]);
    row.uBytesSent = m_runner.BytesSentTo(uGateway);
    // Without the test of nAttempts, a gateway that ended before any attempt would be timed from
    // the initial 0 and show the loop's whole clock.
    if (row.nAttempts != 0 && row.state &&
        (*row.state == FleetGatewayState::Sending || IsEndState(*row.state))) {
        row.uAttemptMs = m_loop.NowMs() - m_vecAttemptStartMs[uGateway];
    }
    m_view.OnRowChanged(m_vecRows[uGateway]);
}
