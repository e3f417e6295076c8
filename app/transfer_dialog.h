#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/dialog_logic.h"
#include "platform/event_loop.h"
#include "platform/ipv4_endpoint.h"
#include "tftp/report_lines.h"
#include "tftp/tftp_owner.h"

class CTftpSession;

// What the upgrade dialog and the client dialog share as owners of a transfer engine: the
// session on the host's loop, the status box that shows every report, and the close that ends a
// transfer under way before the window goes.
class CTransferDialog : public CDialogLogic, public ITftpOwner {
public:
    ~CTransferDialog() override;

protected:
    // loop runs the session; it must outlive this dialog.
    CTransferDialog(IDialogHost& host, IEventLoop& loop, int nStatusId);

    // Creates the session, and takes the server port of the environment.
    void CreateSession();
    CTftpSession& Session() { return *m_pSession; }
    // What a transfer to the host the operator typed is aimed at: the server port of the
    // environment at the address of strHost (DottedIPv4OrBroadcast).
    CIpv4Endpoint ServerAt(const std::string& strHost) const;

    // Appends the report's text to the status box and scrolls one line; a report that ends a row
    // of progress ticks first ends their line.
    void ShowStatus(const CTftpReport& report);

    // Starts a transfer with fnStart: the focus goes to the status box first (the start button is
    // about to be disabled, and the focus must not fall on a field whose text the next key would
    // replace), and the wait cursor shows while every report meanwhile is painted before the work
    // goes on. A packaged upload's image is made off this thread, so the window goes on answering
    // meanwhile: a close, Cancel or Esc stops the preparation, and its files go.
    void StartTransfer(const std::function<void()>& fnStart);

    // The message maps' handler of the close.
    void OnClose();

private:
    IEventLoop& m_loop;
    int m_nStatusId;
    std::unique_ptr<CTftpSession> m_pSession;
    std::uint16_t m_uServerPort = 0;
    CReportLines m_lines;
};
