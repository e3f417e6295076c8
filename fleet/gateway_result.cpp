#include "fleet/gateway_result.h"

#include "tftp/report_text.h"

void CGatewayResult::NoteFailure(const CTftpReport& failure) {
    strLastFailure = ReportBody(failure);
    eLastFailure = failure.eCode;
}
