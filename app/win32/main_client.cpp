/*
 * Answers an information option and exits, or else runs the client dialog until it ends; both
 * return 0.
 */
#include "app/client_dlg.h"
#include "app/info_options.h"
#include "app/win32/utf8_command_line.h"
#include "app/win32/win32_dialog.h"

int main(int argc, char** argv) {
    const CUtf8CommandLine commandLine(argc, argv);
    if (AnswerInfoOption(commandLine.Argc(), commandLine.Argv(), CLIENT_PROGRAM_INFO)) {
        return 0;
    }
    CWin32Dialog<CClientDlg> dlg;
    dlg.Run();
    return 0;
}
