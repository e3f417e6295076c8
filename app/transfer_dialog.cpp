#include "app/transfer_dialog.h"

#include <optional>
#include <string>

#include "app/server_port.h"
#include "platform/ipv4_address.h"
#include "tftp/report_text.h"
#include "tftp/tftp_session.h"

CTransferDialog::CTransferDialog(IDialogHost& host, IEventLoop& loop, int nStatusId)
    : CDialogLogic(host), m_loop(loop), m_nStatusId(nStatusId) {}

CTransferDialog::~CTransferDialog() = default;

void CTransferDialog::CreateSession() {
    m_pSession = std::make_unique<CTftpSession>(m_loop);
    m_uServerPort = ServerPortFromEnvironment();
}

CIpv4Endpoint CTransferDialog::ServerAt(const std::string& strHost) const {
    return {DottedIPv4OrBroadcast(strHost), m_uServerPort};
}

namespace {

// The dialogs keep the words their operators know for a time-out; what the engine can tell beyond
// them follows on a line of its own.
std::optional<TftpReportCode> TimeoutBehind(TftpReportCode eCode) {
    switch (eCode) {
        case TftpReportCode::LastBlockUnconfirmed:
            return TftpReportCode::TimeoutTransferring;
        case TftpReportCode::AnsweredFromOtherAddress:
            return TftpReportCode::TimeoutConnecting;
        default:
            return std::nullopt;
    }
}

}  // namespace

void CTransferDialog::ShowStatus(const CTftpReport& report) {
    std::string strText = m_lines.BreakBefore(report);
    if (const std::optional<TftpReportCode> eTimeout = TimeoutBehind(report.eCode)) {
        strText += ReportText(CTftpReport(*eTimeout));
    }
    strText += ReportText(report);
    m_host.AppendStatusText(m_nStatusId, strText.c_str());
}

void CTransferDialog::StartTransfer(const std::function<void()>& fnStart) {
    m_host.FocusControl(m_nStatusId);
    m_host.BeginWaitCursor();
    // A transfer that the close ended may have left its row of ticks open.
    m_lines = {};
    fnStart();
    m_host.EndWaitCursor();
}

void CTransferDialog::OnClose() {
    // Deleting the session ends a transfer under way, with no report and no later timer expiry.
    m_pSession.reset();
}
