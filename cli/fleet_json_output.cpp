/*
 * Writes reports and results as JSON text, one object at a time, to a stream that is handed in and
 * not closed here. Report flushes after its object, so that a program reading a pipe gets it
 * without delay, while Summary writes the results together and flushes once.
 */
#include "cli/fleet_json_output.h"

#include <nlohmann/json.hpp>

#include "fleet/gateway_result_json.h"
#include "fleet/json_line.h"
#include "tftp/report_text.h"

namespace {

void WriteLine(std::FILE* pStream, const nlohmann::ordered_json& object) {
    std::fputs(JsonLine(object).c_str(), pStream);
}

}  // namespace

CFleetJsonOutput::CFleetJsonOutput(std::FILE* pStream) : m_pStream(pStream) {}

void CFleetJsonOutput::Report(const std::string& strHost, const CTftpReport& report, bool bFinal) {
    // This must run for a Tick too, ahead of the return below: the host's entry has to see its
    // dots so that its next report's text can begin with the break that ends their row.
    const std::string strText = m_mapLines[strHost].BreakBefore(report) + ReportText(report);
    if (report.Kind() == TftpReportKind::Tick) {
        return;
    }
    nlohmann::ordered_json object;
    object["host"] =
        strHost.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(strHost);
    object["final"] = bFinal;
    object["text"] = strText;
    WriteLine(m_pStream, object);
    std::fflush(m_pStream);
}

bool CFleetJsonOutput::Failed() const {
    return std::ferror(m_pStream) != 0;
}

void CFleetJsonOutput::Summary(const std::vector<CGatewayResult>& vecResults) {
    for (const CGatewayResult& result : vecResults) {
        WriteLine(m_pStream, GatewayResultJson(result));
    }
    std::fflush(m_pStream);
}
