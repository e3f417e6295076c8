#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "cli/fleet_output.h"
#include "tftp/report_lines.h"

// A fleet's output for a program: JSON Lines, one object a line and nothing else. A report is
// {"host": ..., "final": ..., "text": ...} with the report's text as a single transfer shows it,
// the line break that ends a row of progress dots included (the host is null for a report of the
// whole fleet); at the end each gateway is {"host", "result" ("complete" or "failed"), "bytes",
// "seconds", "attempts"} and, when it failed, "code" and "reason": the stable name of why it
// failed (ReportCodeName) and its text. The progress dots are left out, as in the text output.
// Bytes that are not UTF-8 (a server's error text may hold any) become U+FFFD.
class CFleetJsonOutput final : public IFleetOutput {
public:
    explicit CFleetJsonOutput(std::FILE* pStream);

    void Report(const std::string& strHost, const CTftpReport& report, bool bFinal) override;
    void Summary(const std::vector<CGatewayResult>& vecResults) override;
    bool Failed() const override;

private:
    std::FILE* m_pStream;
    // Each gateway's own row of progress dots, which the text of its next report ends.
    std::map<std::string, CReportLines> m_mapLines;
};
