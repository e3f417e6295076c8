#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/dialog_template.h"
#include "app/transfer_dialog.h"
#include "image/upgrade_file_type.h"

// A general TFTP client over the transfer engine: uploads a local file to a host of the
// operator's choice, unchanged or packaged as an upgrade image, and downloads a remote file into a
// local folder.
class CClientDlg : public CTransferDialog {
public:
    CClientDlg(IDialogHost& host, IEventLoop& loop);
    ~CClientDlg() override;

    static const CDialogTemplate& Template() { return ClientDialogTemplate(); }

    void OnInitDialog() override;
    void OnTftpStatus(const CTftpReport& report) override;

protected:
    std::span<const CMessageEntry> MessageMap() const override;
    void DoDataExchange(bool bSaveAndValidate) override;

private:
    void OnUpload();
    void OnDownload();
    void EnableTransferButtons(bool bEnable);

    static const CMessageEntry MESSAGE_MAP[];

    std::string m_strLocalFile;
    std::string m_strRemoteHost;
    std::string m_strRemoteFile;
    std::string m_strDestDir;
    // Derived from the local file's extension when an upload starts; it matters only to a
    // packaged upload.
    UpgradeFileType m_nFileType = UpgradeFileType::Firmware;
    // The check box "Updating VOIP bin file".
    bool m_bPackage = false;
};
