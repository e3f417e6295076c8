#pragma once

#include <QIcon>

#include <cstdint>
#include <memory>
#include <string>

#include "app/qt_event_loop.h"
#include "app/template_dialog.h"
#include "image/upgrade_file_type.h"
#include "tftp/tftp_owner.h"

class CTftpSession;
class QCloseEvent;
class QPlainTextEdit;
class QPushButton;

// The program's main window: the operator picks the kind of upgrade and the file, presses "Start
// Upgrade" and follows the engine's reports in the status box. The gateway's address comes from
// the command line and is only shown.
class CUpgradeDlg final : public CTemplateDialog, public ITftpOwner {
public:
    explicit CUpgradeDlg(QWidget* pParent = nullptr);
    ~CUpgradeDlg() override;

    void OnTftpStatus(std::uint32_t wParam, const char* pszText, TftpOutcome eOutcome) override;
    void OnTftpSocket(std::uint32_t lParam) override;

    UpgradeFileType FileType() const { return m_nFileType; }

protected:
    void DoDataExchange(bool bSaveAndValidate) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void OnInitDialog();
    void OnStartUpgrade();
    void OnClose();
    void OnBrowse();
    void OnFirmware();
    void OnVoiceCoders();
    void OnH323Stack();
    void TrimFilePath();
    void ShowStatus(const char* pszText);

    QPlainTextEdit* m_editStatus;
    QPushButton* m_btnStartUpgrade;
    std::string m_strFilePath;
    std::string m_strGatewayIP;
    UpgradeFileType m_nFileType = UpgradeFileType::Firmware;
    QIcon m_hIcon;
    // The session's loop: declared before the session, so that it outlives it.
    CQtEventLoop m_loop;
    std::unique_ptr<CTftpSession> m_pSession;
};
