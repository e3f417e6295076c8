/*
 * Runs the upgrade window: it links the controls to handlers, checks the chosen file and starts
 * the upload. Handlers work on member copies of the two edit boxes, which UpdateData moves in
 * either direction, so each must exchange at the right moment. The engine's reports come back
 * through OnTftpStatus, which shows them and gives the start button back after the final one.
 */
#include "app/upgrade_dlg.h"

#include <optional>

#include "app/resource.h"
#include "image/path_name.h"
#include "image/upgrade_kinds.h"
#include "platform/file_checks.h"
#include "tftp/tftp_session.h"

const CMessageEntry CUpgradeDlg::MESSAGE_MAP[] = {
    {IDC_START_UPGRADE, DialogEvent::Clicked, MessageHandler(&CUpgradeDlg::OnStartUpgrade)},
    {NO_CONTROL, DialogEvent::Close, MessageHandler(&CUpgradeDlg::OnClose)},
    {IDC_BROWSE, DialogEvent::Clicked, MessageHandler(&CUpgradeDlg::OnBrowse)},
    {IDC_VOICE_CODERS, DialogEvent::Clicked, MessageHandler(&CUpgradeDlg::OnVoiceCoders)},
    {IDC_H323_STACK, DialogEvent::Clicked, MessageHandler(&CUpgradeDlg::OnH323Stack)},
    {IDC_FIRMWARE, DialogEvent::Clicked, MessageHandler(&CUpgradeDlg::OnFirmware)},
};

CUpgradeDlg::CUpgradeDlg(IDialogHost& host, IEventLoop& loop,
                         const CUpgradeCommandLineInfo& cmdInfo)
    : CTransferDialog(host, loop, IDC_UPGRADE_STATUS), m_cmdInfo(cmdInfo) {}

CUpgradeDlg::~CUpgradeDlg() = default;

std::span<const CMessageEntry> CUpgradeDlg::MessageMap() const {
    return MESSAGE_MAP;
}

void CUpgradeDlg::DoDataExchange(bool bSaveAndValidate) {
    DDX_Text(bSaveAndValidate, IDC_FILE_PATH, m_strFilePath);
    DDX_Text(bSaveAndValidate, IDC_GATEWAY_IP, m_strGatewayIP);
}

// The file type and the checked radio button are set as a pair and must agree. The address is
// copied before UpdateData(false), which puts it into its box. The session must exist before
// OnStartUpgrade can use it.
void CUpgradeDlg::OnInitDialog() {
    m_host.SetIcon(IDR_MAINFRAME);
    m_nFileType = UpgradeFileType::Firmware;
    CheckRadioButton(IDC_FIRMWARE, IDC_H323_STACK, IDC_FIRMWARE);
    if (m_cmdInfo.m_bGatewayIPGiven) {
        m_strGatewayIP = m_cmdInfo.m_strGatewayIP;
    }
    CreateSession();
    UpdateData(false);
}

void CUpgradeDlg::OnStartUpgrade() {
    UpdateData(true);
    if (!CanReadFile(m_strFilePath.c_str())) {
        ShowStatus(CTftpReport(TftpReportCode::FileNotFound));
        return;
    }
    StartTransfer([this] {
        // Disabled before the upload starts, so that a final report arriving during StartUpload
        // leaves the button enabled.
        m_host.EnableControl(IDC_START_UPGRADE, false);
        Session().StartUpload(ServerAt(m_strGatewayIP), m_strFilePath.c_str(), m_nFileType, true,
                              this);
    });
}

void CUpgradeDlg::OnTftpStatus(const CTftpReport& report) {
    ShowStatus(report);
    if (report.Kind() == TftpReportKind::Final) {
        m_host.EnableControl(IDC_START_UPGRADE, true);
    }
}

void CUpgradeDlg::OnBrowse() {
    const std::optional<std::string> path =
        m_host.BrowseForFile(FindUpgradeKind(m_nFileType)->pszBrowseFilter, {});
    if (!path) {
        return;
    }
    // Both boxes are read first because UpdateData(false) writes both back, and an address typed
    // meanwhile would be lost. The chosen path is set after that, or the box's old text would
    // replace it.
    UpdateData(true);
    m_strFilePath = *path;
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
    // The offset at which the file name starts: for "/fw/a.bin" it is 4, and the erase leaves
    // "/fw/". When it equals the length, the path has no file name to remove.
    const std::size_t nNameStart =
        static_cast<std::size_t>(LastPathComponent(m_strFilePath.c_str()) - m_strFilePath.c_str());
    if (nNameStart != nLength) {
        m_strFilePath.erase(nNameStart);
    }
    UpdateData(false);
}
