/*
 * Writes each report as a line when it arrives and the table at the end, to a stream that is
 * handed in and not closed here. Both paths honour m_bEscape, and each ends with a flush so that
 * the text appears at once.
 */
#include "cli/fleet_text_output.h"

#include "cli/fleet_summary.h"
#include "platform/terminal_text.h"
#include "tftp/report_text.h"

CFleetTextOutput::CFleetTextOutput(std::FILE* pStream, bool bEscape)
    : m_pStream(pStream), m_bEscape(bEscape) {}

void CFleetTextOutput::Report(const std::string& strHost, const CTftpReport& report,
                              bool /*bFinal*/) {
    if (report.Kind() == TftpReportKind::Tick) {
        return;
    }
    const std::string strBody = ReportBody(report);
    std::string strLine = strHost.empty() ? strBody : strHost + ": " + strBody;
    if (m_bEscape) {
        // Escaping precedes the line break, so the break itself never passes through it.
        strLine = EscapeForTerminal(strLine);
    }
    strLine += '\n';
    std::fputs(strLine.c_str(), m_pStream);
    std::fflush(m_pStream);
}

bool CFleetTextOutput::Failed() const {
    // The stream's error flag stays set, so an earlier failed write still shows here.
    return std::ferror(m_pStream) != 0;
}

void CFleetTextOutput::Summary(const std::vector<CGatewayResult>& vecResults) {
    std::fputc('\n', m_pStream);
    std::fputs(FormatSummaryTable(vecResults, m_bEscape).c_str(), m_pStream);
    std::fflush(m_pStream);
}
