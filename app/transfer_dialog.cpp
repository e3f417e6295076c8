#include "app/transfer_dialog.h"

#include "app/server_port.h"
#include "tftp/tftp_session.h"

CTransferDialog::CTransferDialog(IDialogHost& host, IEventLoop& loop, int nStatusId)
    : CDialogLogic(host), m_loop(loop), m_nStatusId(nStatusId) {}

CTransferDialog::~CTransferDialog() = default;

void CTransferDialog::CreateSession() {
    m_pSession = std::make_unique<CTftpSession>(m_loop);
    m_pSession->SetServerPort(ServerPortFromEnvironment());
}

void CTransferDialog::ShowStatus(const char* pszText) {
    m_host.AppendStatusText(m_nStatusId, pszText);
}

void CTransferDialog::StartTransfer(const std::function<void()>& fnStart) {
    m_host.FocusControl(m_nStatusId);
    m_host.BeginWaitCursor();
    fnStart();
    m_host.EndWaitCursor();
}

void CTransferDialog::OnClose() {
    // Deleting the session ends a transfer under way, with no report and no later timer expiry.
    m_pSession.reset();
}
