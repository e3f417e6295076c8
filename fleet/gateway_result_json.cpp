/*
 * Turns one gateway's result into a JSON object whose keys keep the order in which they are set.
 */
#include "fleet/gateway_result_json.h"

#include "tftp/report_text.h"

nlohmann::ordered_json GatewayResultJson(const CGatewayResult& result) {
    nlohmann::ordered_json object;
    object["host"] = result.strHost;
    object["result"] = result.OutcomeWord();
    object["bytes"] = result.uBytes;
    object["seconds"] = static_cast<double>(result.uMs) / 1000.0;
    object["attempts"] = result.nAttempts;
    // A completed gateway may still carry the failure of an earlier attempt, so bComplete decides
    // and not an empty text.
    if (!result.bComplete) {
        object["code"] =
            ReportCodeName(result.eLastFailure.value_or(TftpReportCode::StoppedWithoutResult));
        object["reason"] = result.strLastFailure;
    }
    return object;
}
