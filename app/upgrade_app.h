#pragma once

#include <string>
#include <vector>

#include "app/upgrade_command_line_info.h"
#include "platform/socket_api.h"

// The application: it checks that the network can be used, reads the gateway's address from the
// command line (or, without -H, asks for it) and runs the upgrade dialog, its only main window,
// until the operator ends it.
class CUpgradeApp {
public:
    // Keeps a copy of the command line as the process received it; to be called before
    // QApplication, which takes its own options out of argv.
    void SetCommandLine(int argc, const char* const* argv);

    // Runs the program; a QApplication must exist. Always false: when the dialog has ended, the
    // program ends.
    bool InitInstance(ISocketApi& sockets = PosixSocketApi());

    CUpgradeCommandLineInfo m_cmdInfo;

private:
    std::vector<std::string> m_vecArgs;
};

// The one application object; the upgrade dialog reads the command line from it.
extern CUpgradeApp theApp;
