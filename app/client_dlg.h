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

// A general TFTP client over the transfer engine: uploads a local file to a host of the
// operator's choice, unchanged or packaged as an upgrade image, and downloads a remote file into a
// local folder.
class CClientDlg final : public CTemplateDialog, public ITftpOwner {
public:
    explicit CClientDlg(QWidget* pParent = nullptr);
    ~CClientDlg() override;

    void OnTftpStatus(std::uint32_t wParam, const char* pszText, TftpOutcome eOutcome) override;
    void OnTftpSocket(std::uint32_t lParam) override;

protected:
    void DoDataExchange(bool bSaveAndValidate) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void OnInitDialog();
    void OnUpload();
    void OnDownload();
    void OnClose();
    void ShowStatus(const char* pszText);
    void EnableTransferButtons(bool bEnable);

    QPlainTextEdit* m_editStatus;
    QPushButton* m_btnUpload;
    QPushButton* m_btnDownload;
    std::string m_strLocalFile;
    std::string m_strRemoteHost;
    std::string m_strRemoteFile;
    std::string m_strDestDir;
    // Derived from the local file's extension when an upload starts; it matters only to a
    // packaged upload.
    UpgradeFileType m_nFileType = UpgradeFileType::Firmware;
    // The check box "Updating VOIP bin file".
    bool m_bPackage = false;
    QIcon m_hIcon;
    // The session's loop: declared before the session, so that it outlives it.
    CQtEventLoop m_loop;
    std::unique_ptr<CTftpSession> m_pSession;
};
