#pragma once

#include <QIcon>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/qt_event_loop.h"
#include "app/template_dialog.h"
#include "tftp/tftp_owner.h"

class CTftpSession;
class QCloseEvent;
class QPlainTextEdit;

// What the upgrade dialog and the client dialog share as owners of a transfer engine: the
// session and its loop, the status box that shows every report, and the close that ends a
// transfer under way before the window goes.
class CTransferDialog : public CTemplateDialog, public ITftpOwner {
public:
    ~CTransferDialog() override;

    void OnTftpSocket(std::uint32_t lParam) override;

protected:
    CTransferDialog(const CDialogTemplate& dialog, int nStatusId, QWidget* pParent);

    // Creates the session, aimed at the server port of the environment.
    void CreateSession();
    CTftpSession& Session() { return *m_pSession; }

    // Appends the text to the status box and scrolls one line. While a start runs, it is painted
    // at once.
    void ShowStatus(const char* pszText);

    // Starts a transfer with fnStart, which may prepare an image on this thread for a while: the
    // focus goes to the status box first (the start button is about to be disabled, and the focus
    // must not fall on a field whose text the next key would replace), a busy cursor shows, and
    // every report meanwhile is on screen before the work goes on.
    void StartTransfer(const std::function<void()>& fnStart);

    void closeEvent(QCloseEvent* pEvent) override;

    QIcon m_hIcon;

private:
    void OnClose();

    QPlainTextEdit* m_editStatus;
    bool m_bStarting = false;
    // The session's loop: declared before the session, so that it outlives it.
    CQtEventLoop m_loop;
    std::unique_ptr<CTftpSession> m_pSession;
};
