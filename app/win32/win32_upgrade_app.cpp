/*
 * Supplies the message box, the address prompt and the modal upgrade dialog as Win32 windows, and
 * defines the global application object.
 */
#include "app/win32/win32_upgrade_app.h"

#include <windows.h>

#include "app/string_table.h"
#include "app/upgrade_dlg.h"
#include "app/win32/win32_address_dlg.h"
#include "app/win32/win32_dialog.h"
#include "platform/win32/wide_text.h"

CWin32UpgradeApp theApp;

void CWin32UpgradeApp::ShowMessage(int nStringId) {
    MessageBoxW(nullptr, WideText(LoadStringText(nStringId)).c_str(),
                WideText(UpgradeDialogTemplate().m_pszCaption).c_str(), MB_OK | MB_ICONWARNING);
}

std::optional<std::string> CWin32UpgradeApp::AskGatewayAddress() {
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::AskGatewayAddress();
}

void CWin32UpgradeApp::RunUpgradeDialog() {
    CWin32Dialog<CUpgradeDlg> dlg(m_cmdInfo);
    dlg.Run();
}
