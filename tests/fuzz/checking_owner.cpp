#include "tests/fuzz/checking_owner.h"

#include "tftp/report_text.h"

void CCheckingOwner::OnTftpStatus(const CTftpReport& report) {
    // Nothing may follow the final report, and every report has its words.
    if (m_bFinal || ReportText(report).empty()) {
        __builtin_trap();
    }
    m_bFinal = report.Kind() == TftpReportKind::Final;
    m_eFinalOutcome = report.Outcome();
    ++m_uReports;
    if (fnInside) {
        fnInside(report);
    }
}
