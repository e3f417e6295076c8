/*
 * Adapts the Win32 dialogs to the transfer-dialog contract, which runs once for the upgrade dialog
 * and once for the client dialog. Open creates a dialog and keeps it in the kit, the other methods
 * act on its window or read it back, and RunUntil and RunFor pump the messages that move both
 * dialog and server along.
 */
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "app/win32/win32_dialog.h"
#include "app/win32/win32_event_loop.h"
#include "platform/win32/wide_text.h"
#include "tests/app/scoped_server_port.h"
#include "tests/app/transfer_dialog_contract.h"
#include "tests/app/win32_message_pump.h"

// The transfer-dialog contract over the Win32 dialog boxes, with the fake server on a loop of its
// own on the same thread, in real time: whatever pumps the thread's messages runs both.

namespace {

class CWin32HostKit {
public:
    CFakeTftpServer& Server() { return m_server; }

    template <class TLogic, class... TArgs>
    TLogic& Open(TArgs&... args) {
        auto pDlg = std::make_unique<CWin32Dialog<TLogic>>(args...);
        // Taken before the pointer is moved; it stays valid for as long as m_pDlg holds this
        // dialog.
        TLogic& logic = *pDlg;
        EXPECT_TRUE(pDlg->Create());
        m_pDlg = std::move(pDlg);
        return logic;
    }

    void Type(int nId, const std::string& strText) {
        SetDlgItemTextW(m_pDlg->Window(), nId, WideText(strText.c_str()).c_str());
    }
    void Click(int nId) { SendMessageW(m_pDlg->Control(nId), BM_CLICK, 0, 0); }
    void Close() { SendMessageW(m_pDlg->Window(), WM_CLOSE, 0, 0); }

    std::string StatusText(int nId) const {
        std::string strText = m_pDlg->ControlText(nId);
        // Turns the line ends of the edit box into plain "\n": in "a\r\nb" the pair is found at 1,
        // the "\r" is erased, and the search goes on from the "\n".
        for (std::size_t nAt = strText.find("\r\n"); nAt != std::string::npos;
             nAt = strText.find("\r\n", nAt)) {
            strText.erase(nAt, 1);
        }
        return strText;
    }
    bool IsEnabled(int nId) const { return IsWindowEnabled(m_pDlg->Control(nId)) != FALSE; }
    bool IsOpen() const { return IsWindowVisible(m_pDlg->Window()) != FALSE; }
    // Zero also stands for a dialog that has not ended.
    int EndResult() const { return m_pDlg->EndResult().value_or(0); }

    bool RunUntil(const std::function<bool()>& fnDone, int nMaxMs) {
        return PumpMessagesUntil(fnDone, nMaxMs);
    }
    void RunFor(int nMs) {
        // The condition never holds, so the pump runs for the full time.
        PumpMessagesUntil([] { return false; }, nMs);
    }

private:
    std::uint16_t StartServer() {
        EXPECT_TRUE(m_server.Start());
        return m_server.Port();
    }

    // The order of these members matters: the server needs its loop, the port is known only once
    // StartServer has run, and the dialog, declared last, is destroyed first.
    CWin32EventLoop m_serverLoop;
    CFakeTftpServer m_server{m_serverLoop, [this] { return m_serverLoop.NowMs(); }};
    CScopedServerPort m_port{StartServer()};
    std::unique_ptr<CWin32DialogHost> m_pDlg;
};

using Win32Dialogs = testing::Types<CContractCase<CWin32HostKit, CUpgradeDialogDriver>,
                                    CContractCase<CWin32HostKit, CClientDialogDriver>>;
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, TransferDialogContractTest, Win32Dialogs);

}  // namespace
