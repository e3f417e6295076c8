/*
 * Stands between the runner and what the operator sees: reports go to the output, counts to the
 * progress line, and the final results are kept for Results(). Each report erases the progress
 * line, is written, and is then followed by a check of the output, which cancels the followed
 * runner if a write has failed.
 */
#include "cli/fleet_reporter.h"

#include <cstdio>
#include <string>

CFleetReporter::CFleetReporter(IFleetOutput& output, CProgressLine* pProgress)
    : m_output(output), m_pProgress(pProgress) {}

void CFleetReporter::OnFleetReport(std::size_t uGateway, const CTftpReport& report, bool bFinal) {
    if (m_pProgress != nullptr) {
        m_pProgress->Erase();
    }
    static const std::string WHOLE_FLEET_HOST;
    // Only a numbered gateway needs the runner for its name, so whole-fleet reports may come
    // before Follow is called.
    m_output.Report(uGateway == WHOLE_FLEET ? WHOLE_FLEET_HOST : m_pRunner->HostOf(uGateway),
                    report, bFinal);
    if (m_output.Failed() && m_pRunner != nullptr) {
        m_pRunner->Cancel(CTftpReport(TftpReportCode::FleetInterrupted));
    }
}

// The results are written together once the fleet is done, in the order the operator named them.
void CFleetReporter::OnGatewayResult(std::size_t /*uGateway*/, const CGatewayResult& /*result*/) {}

void CFleetReporter::OnFleetProgress(const CFleetProgress& progress) {
    if (m_pProgress == nullptr) {
        return;
    }
    // The fixed text takes 49 characters and five 64-bit numbers at most 20 digits each: 149 and
    // the closing null fit.
    char szText[160];
    std::snprintf(szText, sizeof szText,
                  "  [%zu done, %zu failed, %zu running, %zu to go; %llu bytes sent]",
                  progress.uComplete, progress.uFailed, progress.uRunning, progress.uToGo,
                  static_cast<unsigned long long>(progress.uBytesSent));
    m_pProgress->DrawText(szText);
}

void CFleetReporter::OnFleetDone(const std::vector<CGatewayResult>& vecResults) {
    if (m_pProgress != nullptr) {
        m_pProgress->Erase();
    }
    m_vecResults = vecResults;
}
