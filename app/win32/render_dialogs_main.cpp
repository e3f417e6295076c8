// Renders the two Win32 dialog boxes into PNG pictures for the documentation, as the Qt renderer
// does for the Qt windows: the upgrade dialog during an upgrade, and the client utility dialog
// after a download. The reports are handed to the dialogs as the engine hands them over; nothing
// goes on the network. Usage: voipupgrade-render-windows-dialogs OUTPUT_DIR

#include <windows.h>

#include <objbase.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "app/client_dlg.h"
#include "app/resource.h"
#include "app/upgrade_dlg.h"
#include "app/win32/utf8_command_line.h"
#include "app/win32/win32_dialog.h"
#include "app/win32/window_picture.h"
#include "image/path_name.h"
#include "platform/win32/wide_text.h"

namespace {

constexpr const char* GATEWAY_IP = "10.0.0.5";

// nFocusId: the control that has the focus after what the operator did last.
bool Save(CWin32DialogHost& dialog, int nFocusId, const std::string& strFolder,
          const char* pszName) {
    dialog.FocusControl(nFocusId);
    // The focus selects the whole text of an edit box; an operator who clicked into it sees none.
    SendMessageW(dialog.Control(nFocusId), EM_SETSEL, static_cast<WPARAM>(-1), 0);
    const std::string strPath = JoinPath(strFolder, pszName);
    if (!SaveWindowPicture(dialog.Window(), WideText(strPath.c_str()))) {
        std::fprintf(stderr, "cannot write %s\n", strPath.c_str());
        return false;
    }
    std::printf("%s\n", strPath.c_str());
    return true;
}

void Report(ITftpOwner& owner, std::initializer_list<CTftpReport> reports) {
    for (const CTftpReport& report : reports) {
        owner.OnTftpStatus(report);
    }
}

CTftpReport Connected(std::uint64_t uPort) {
    return CTftpReport(TftpReportCode::Connected, GATEWAY_IP, {}, uPort);
}

const CTftpReport TICK(TftpReportCode::ProgressTick);

bool RenderUpgradeDialog(const std::string& strFolder) {
    CUpgradeCommandLineInfo cmdInfo;
    cmdInfo.m_bGatewayIPGiven = true;
    cmdInfo.m_strGatewayIP = GATEWAY_IP;
    CWin32Dialog<CUpgradeDlg> dlg(cmdInfo);
    if (!dlg.Create()) {
        return false;
    }
    dlg.SetControlText(IDC_FILE_PATH, "C:\\Users\\operator\\firmware\\gw-5.2.bin");
    dlg.EnableControl(IDC_START_UPGRADE, false);
    Report(dlg, {CTftpReport(TftpReportCode::PreparingUpgrade),
                 CTftpReport(TftpReportCode::StartingSession), Connected(49152),
                 CTftpReport(TftpReportCode::TransferringData), TICK, TICK, TICK});
    return Save(dlg, IDC_UPGRADE_STATUS, strFolder, "upgrade-dialog-windows.png");
}

bool RenderClientDialog(const std::string& strFolder) {
    CWin32Dialog<CClientDlg> dlg;
    if (!dlg.Create()) {
        return false;
    }
    dlg.SetControlText(IDC_REMOTE_HOST, GATEWAY_IP);
    dlg.SetControlText(IDC_REMOTE_FILE, "config.ini");
    dlg.SetControlText(IDC_DEST_DIR, "C:\\Users\\operator\\backup");
    dlg.SetControlText(IDC_LOCAL_FILE, "C:\\Users\\operator\\firmware\\gw-5.2.bin");
    Report(dlg, {CTftpReport(TftpReportCode::StartingSession), Connected(49153),
                 CTftpReport(TftpReportCode::TransferringData),
                 CTftpReport(TftpReportCode::DownloadComplete, {}, {}, 2310)});
    return Save(dlg, IDC_DOWNLOAD, strFolder, "client-dialog-windows.png");
}

}  // namespace

int main(int argc, char** argv) {
    const CUtf8CommandLine commandLine(argc, argv);
    if (commandLine.Argc() != 2) {
        std::fputs("usage: voipupgrade-render-windows-dialogs OUTPUT_DIR\n", stderr);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::string strFolder = commandLine.Argv()[1];
    return RenderUpgradeDialog(strFolder) && RenderClientDialog(strFolder) ? 0 : 1;
}
