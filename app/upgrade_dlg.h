#pragma once

#include <cstdint>
#include <string>

#include "app/transfer_dialog.h"
#include "image/upgrade_file_type.h"

class QPushButton;

// The program's main window: the operator picks the kind of upgrade and the file, presses "Start
// Upgrade" and follows the engine's reports in the status box. The gateway's address comes from
// the command line and is only shown.
class CUpgradeDlg final : public CTransferDialog {
public:
    explicit CUpgradeDlg(QWidget* pParent = nullptr);
    ~CUpgradeDlg() override;

    void OnTftpStatus(std::uint32_t wParam, const char* pszText, TftpOutcome eOutcome) override;

    UpgradeFileType FileType() const { return m_nFileType; }

protected:
    void DoDataExchange(bool bSaveAndValidate) override;

private:
    void OnInitDialog();
    void OnStartUpgrade();
    void OnBrowse();
    void OnFirmware();
    void OnVoiceCoders();
    void OnH323Stack();
    void TrimFilePath();

    QPushButton* m_btnStartUpgrade;
    std::string m_strFilePath;
    std::string m_strGatewayIP;
    UpgradeFileType m_nFileType = UpgradeFileType::Firmware;
};
