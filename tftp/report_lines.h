#pragma once

#include "tftp/tftp_report.h"

// Where the reports of one transfer stand on the lines that show them, for a front end that shows
// the progress ticks: "Transferring data." and the ticks after it share a line, which the next
// report ends before its own text.
class CReportLines {
public:
    // What goes before the report's text: "\r\n" when it ends a row of ticks, else "".
    const char* BreakBefore(const CTftpReport& report);

private:
    bool m_bInRow = false;
};
