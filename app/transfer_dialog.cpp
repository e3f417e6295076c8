#include "app/transfer_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>

#include "app/resource.h"
#include "app/resources.h"
#include "app/server_port.h"
#include "app/status_box.h"
#include "tftp/tftp_session.h"

CTransferDialog::CTransferDialog(const CDialogTemplate& dialog, int nStatusId, QWidget* pParent)
    : CTemplateDialog(dialog, pParent),
      m_hIcon(LoadIconResource(IDR_MAINFRAME)),
      m_editStatus(qobject_cast<QPlainTextEdit*>(Control(nStatusId))) {}

CTransferDialog::~CTransferDialog() = default;

void CTransferDialog::CreateSession() {
    m_pSession = std::make_unique<CTftpSession>(m_loop);
    m_pSession->SetServerPort(ServerPortFromEnvironment());
}

void CTransferDialog::ShowStatus(const char* pszText) {
    AppendStatusText(*m_editStatus, pszText);
    LineScroll(*m_editStatus, 1);
    if (m_bStarting) {
        repaint();
    }
}

void CTransferDialog::StartTransfer(const std::function<void()>& fnStart) {
    m_editStatus->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_bStarting = true;
    fnStart();
    m_bStarting = false;
    QApplication::restoreOverrideCursor();
}

void CTransferDialog::OnTftpSocket(std::uint32_t lParam) {
    if (m_pSession) {
        m_pSession->OnSocketEvent(lParam);
    }
}

void CTransferDialog::closeEvent(QCloseEvent* pEvent) {
    OnClose();
    CTemplateDialog::closeEvent(pEvent);
}

void CTransferDialog::OnClose() {
    // Deleting the session ends a transfer under way, with no report and no later timer expiry.
    m_pSession.reset();
}
