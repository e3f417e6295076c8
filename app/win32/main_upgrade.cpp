/*
 * Answers an information option and exits, or else hands the arguments to theApp before starting
 * it with InitInstance.
 */
#include "app/info_options.h"
#include "app/win32/utf8_command_line.h"
#include "app/win32/win32_upgrade_app.h"

int main(int argc, char** argv) {
    const CUtf8CommandLine commandLine(argc, argv);
    if (AnswerInfoOption(commandLine.Argc(), commandLine.Argv(), UPGRADE_PROGRAM_INFO)) {
        return 0;
    }
    theApp.SetCommandLine(commandLine.Argc(), commandLine.Argv());
    theApp.InitInstance();
    return 0;
}
