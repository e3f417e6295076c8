/*
 * Runs uploads and downloads from one form. A click copies the controls into the members, checks
 * the local side and hands StartTransfer a callable that starts the session. That callable
 * disables both buttons, and the final report enables them again. A failed local check only shows
 * a status and leaves the buttons as they are.
 */
#include "app/client_dlg.h"

#include "app/resource.h"
#include "app/upgrade_file_kind.h"
#include "platform/file_checks.h"
#include "tftp/tftp_session.h"

// OnClose is inherited, while the two click handlers belong to this class.
const CMessageEntry CClientDlg::MESSAGE_MAP[] = {
    {IDC_UPLOAD, DialogEvent::Clicked, MessageHandler(&CClientDlg::OnUpload)},
    {IDC_DOWNLOAD, DialogEvent::Clicked, MessageHandler(&CClientDlg::OnDownload)},
    {NO_CONTROL, DialogEvent::Close, MessageHandler(&CClientDlg::OnClose)},
};

CClientDlg::CClientDlg(IDialogHost& host, IEventLoop& loop)
    : CTransferDialog(host, loop, IDC_CLIENT_STATUS) {}

CClientDlg::~CClientDlg() = default;

std::span<const CMessageEntry> CClientDlg::MessageMap() const {
    return MESSAGE_MAP;
}

void CClientDlg::DoDataExchange(bool bSaveAndValidate) {
    DDX_Text(bSaveAndValidate, IDC_LOCAL_FILE, m_strLocalFile);
    DDX_Text(bSaveAndValidate, IDC_REMOTE_HOST, m_strRemoteHost);
    DDX_Text(bSaveAndValidate, IDC_REMOTE_FILE, m_strRemoteFile);
    DDX_Text(bSaveAndValidate, IDC_DEST_DIR, m_strDestDir);
    DDX_Check(bSaveAndValidate, IDC_PACKAGE, m_bPackage);
}

// Every field starts empty and the file goes out unchanged. "Binary" is checked: the transfer
// mode on the wire is "octet" whichever of the two is chosen.
void CClientDlg::OnInitDialog() {
    m_host.SetIcon(IDR_MAINFRAME);
    // DoDataExchange leaves the two radio buttons out, so UpdateData neither sets nor reads them
    // and the first choice is made here.
    CheckRadioButton(IDC_BINARY, IDC_ASCII, IDC_BINARY);
    CreateSession();
    UpdateData(false);
}

void CClientDlg::EnableTransferButtons(bool bEnable) {
    m_host.EnableControl(IDC_UPLOAD, bEnable);
    m_host.EnableControl(IDC_DOWNLOAD, bEnable);
}

void CClientDlg::OnUpload() {
    UpdateData(true);
    if (!CanReadFile(m_strLocalFile.c_str())) {
        ShowStatus(CTftpReport(TftpReportCode::FileNotFound));
        return;
    }
    // Set before StartTransfer, because the callable reads m_nFileType and the other members
    // through this when it runs.
    m_nFileType = UpgradeFileTypeOfPath(m_strLocalFile.c_str());
    StartTransfer([this] {
        // Disabled before the session starts, so that a final report arriving during the start
        // would still leave the buttons enabled.
        EnableTransferButtons(false);
        Session().StartUpload(ServerAt(m_strRemoteHost), m_strLocalFile.c_str(), m_nFileType,
                              m_bPackage, this);
    });
}

void CClientDlg::OnDownload() {
    UpdateData(true);
    if (!PathExists(m_strDestDir.c_str())) {
        ShowStatus(CTftpReport(TftpReportCode::NoTargetDirectory));
        return;
    }
    StartTransfer([this] {
        EnableTransferButtons(false);
        Session().StartDownload(ServerAt(m_strRemoteHost), m_strRemoteFile.c_str(),
                                m_strDestDir.c_str(), this);
    });
}

void CClientDlg::OnTftpStatus(const CTftpReport& report) {
    ShowStatus(report);
    // Reports of another kind only add to the status; the buttons stay disabled until the transfer
    // has ended.
    if (report.Kind() == TftpReportKind::Final) {
        EnableTransferButtons(true);
    }
}
