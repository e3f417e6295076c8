/*
 * Keeps a gateway's last failure as text and code, and derives from the code and bComplete how the
 * gateway ended.
 */
#include "fleet/gateway_result.h"

#include "tftp/report_text.h"

void CGatewayResult::NoteFailure(const CTftpReport& failure) {
    strLastFailure = ReportBody(failure);
    eLastFailure = failure.eCode;
}

bool CGatewayResult::IsUnconfirmed() const {
    // bComplete is tested as well, since a success after a retry leaves the earlier failure in
    // place.
    return !bComplete && eLastFailure == TftpReportCode::LastBlockUnconfirmed;
}

const char* CGatewayResult::OutcomeWord() const {
    if (bComplete) {
        return "complete";
    }
    return IsUnconfirmed() ? "unconfirmed" : "failed";
}
