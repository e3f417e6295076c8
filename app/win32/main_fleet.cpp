/*
 * Answers an information option and exits, or else runs the fleet window, started from the command
 * line's arguments.
 */
#include <string>
#include <vector>

#include "app/fleet_window_dlg.h"
#include "app/info_options.h"
#include "app/win32/utf8_command_line.h"
#include "app/win32/win32_dialog.h"

int main(int argc, char** argv) {
    const CUtf8CommandLine commandLine(argc, argv);
    if (AnswerInfoOption(commandLine.Argc(), commandLine.Argv(), FLEET_PROGRAM_INFO)) {
        return 0;
    }
    // The first argument is the program's name, which is left out.
    const std::vector<std::string> vecArgs(commandLine.Argv() + 1,
                                           commandLine.Argv() + commandLine.Argc());
    CWin32Dialog<CFleetWindowDlg> window(FleetWindowStart(vecArgs));
    window.Run();
    return 0;
}
