/*
 * Remembers whether the last report left its line open, so the next non-tick breaks it.
 */
#include "tftp/report_lines.h"

#include "tftp/report_text.h"

const char* CReportLines::BreakBefore(const CTftpReport& report) {
    const bool bWasInRow = m_bInRow;
    const bool bTick = report.Kind() == TftpReportKind::Tick;
    m_bInRow = bTick || !EndsLine(report);
    return bWasInRow && !bTick ? "\r\n" : "";
}
