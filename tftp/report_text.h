#pragma once

#include <string>

#include "tftp/tftp_report.h"

// The words of every report, as every program shows them.

// The report's text: its body, and "\r\n" when it ends its line.
std::string ReportText(const CTftpReport& report);
// The text without the line end.
std::string ReportBody(const CTftpReport& report);
// False for the reports that the progress ticks continue on their line.
bool EndsLine(const CTftpReport& report);
// The code's stable lower-case name, for programs that read the results ("timeout_connecting").
const char* ReportCodeName(TftpReportCode eCode);
