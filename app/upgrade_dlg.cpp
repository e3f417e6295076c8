#include "app/upgrade_dlg.h"

#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>

#include "app/browse_filter.h"
#include "app/resource.h"
#include "app/upgrade_app.h"
#include "image/path_name.h"
#include "image/upgrade_kinds.h"
#include "platform/file_checks.h"
#include "tftp/refusal_texts.h"
#include "tftp/tftp_session.h"

CUpgradeDlg::CUpgradeDlg(QWidget* pParent)
    : CTransferDialog(UpgradeDialogTemplate(), IDC_UPGRADE_STATUS, pParent),
      m_btnStartUpgrade(qobject_cast<QPushButton*>(Control(IDC_START_UPGRADE))) {
    connect(m_btnStartUpgrade, &QPushButton::clicked, this, [this] { OnStartUpgrade(); });
    connect(qobject_cast<QPushButton*>(Control(IDC_BROWSE)), &QPushButton::clicked, this,
            [this] { OnBrowse(); });
    connect(qobject_cast<QRadioButton*>(Control(IDC_VOICE_CODERS)), &QRadioButton::clicked, this,
            [this] { OnVoiceCoders(); });
    connect(qobject_cast<QRadioButton*>(Control(IDC_H323_STACK)), &QRadioButton::clicked, this,
            [this] { OnH323Stack(); });
    connect(qobject_cast<QRadioButton*>(Control(IDC_FIRMWARE)), &QRadioButton::clicked, this,
            [this] { OnFirmware(); });
    OnInitDialog();
}

CUpgradeDlg::~CUpgradeDlg() = default;

void CUpgradeDlg::DoDataExchange(bool bSaveAndValidate) {
    DDX_Text(bSaveAndValidate, IDC_FILE_PATH, m_strFilePath);
    DDX_Text(bSaveAndValidate, IDC_GATEWAY_IP, m_strGatewayIP);
}

void CUpgradeDlg::OnInitDialog() {
    // The window icon stands for both of the classic big and small icons, and for the picture
    // of the minimised window.
    setWindowIcon(m_hIcon);
    m_nFileType = UpgradeFileType::Firmware;
    CheckRadioButton(IDC_FIRMWARE, IDC_H323_STACK, IDC_FIRMWARE);
    if (theApp.m_cmdInfo.m_bGatewayIPGiven) {
        m_strGatewayIP = theApp.m_cmdInfo.m_strGatewayIP;
    }
    CreateSession();
    UpdateData(false);
}

void CUpgradeDlg::OnStartUpgrade() {
    UpdateData(true);
    if (!CanReadFile(m_strFilePath.c_str())) {
        ShowStatus(FILE_NOT_FOUND_TEXT);
        return;
    }
    StartTransfer([this] {
        m_btnStartUpgrade->setEnabled(false);
        Session().StartUpload(m_strGatewayIP.c_str(), m_strFilePath.c_str(), m_nFileType, true,
                              this);
    });
}

void CUpgradeDlg::OnTftpStatus(std::uint32_t /*wParam*/, const char* pszText,
                               TftpOutcome eOutcome) {
    ShowStatus(pszText);
    if (IsFinalOutcome(eOutcome)) {
        m_btnStartUpgrade->setEnabled(true);
    }
}

void CUpgradeDlg::OnBrowse() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a file that does not exist is accepted: Start Upgrade checks the file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(FileDialogFilters(FindUpgradeKind(m_nFileType)->pszBrowseFilter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    UpdateData(true);
    m_strFilePath = dialog.selectedFiles().constFirst().toLocal8Bit().toStdString();
    UpdateData(false);
}

void CUpgradeDlg::OnFirmware() {
    m_nFileType = UpgradeFileType::Firmware;
    TrimFilePath();
}

void CUpgradeDlg::OnVoiceCoders() {
    m_nFileType = UpgradeFileType::VoiceCoders;
    TrimFilePath();
}

void CUpgradeDlg::OnH323Stack() {
    m_nFileType = UpgradeFileType::H323Stack;
    TrimFilePath();
}

// A new kind of upgrade wants a new file: the path keeps only its folder. It works on the path as
// last exchanged, not on what is typed in the box now.
void CUpgradeDlg::TrimFilePath() {
    const std::size_t nLength = m_strFilePath.size();
    if (nLength == 0) {
        return;
    }
    const std::size_t nNameStart =
        static_cast<std::size_t>(LastPathComponent(m_strFilePath.c_str()) - m_strFilePath.c_str());
    if (nNameStart != nLength) {
        m_strFilePath.erase(nNameStart);
    }
    UpdateData(false);
}
