#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/dialog_template.h"
#include "app/transfer_dialog.h"
#include "app/upgrade_command_line_info.h"
#include "image/upgrade_file_type.h"

// The program's main window: the operator picks the kind of upgrade and the file, presses "Start
// Upgrade" and follows the engine's reports in the status box. The gateway's address comes from
// the command line and is only shown.
class CUpgradeDlg : public CTransferDialog {
public:
    // cmdInfo is read when the dialog initialises; it must outlive the dialog.
    CUpgradeDlg(IDialogHost& host, IEventLoop& loop, const CUpgradeCommandLineInfo& cmdInfo);
    ~CUpgradeDlg() override;

    static const CDialogTemplate& Template() { return UpgradeDialogTemplate(); }

    void OnInitDialog() override;
    void OnTftpStatus(const CTftpReport& report) override;

    UpgradeFileType FileType() const { return m_nFileType; }

protected:
    std::span<const CMessageEntry> MessageMap() const override;
    void DoDataExchange(bool bSaveAndValidate) override;

private:
    void OnStartUpgrade();
    void OnBrowse();
    void OnFirmware();
    void OnVoiceCoders();
    void OnH323Stack();
    void TrimFilePath();

    static const CMessageEntry MESSAGE_MAP[];

    const CUpgradeCommandLineInfo& m_cmdInfo;
    std::string m_strFilePath;
    std::string m_strGatewayIP;
    UpgradeFileType m_nFileType = UpgradeFileType::Firmware;
};
