#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/upgrade_command_line_info.h"
#include "platform/socket_api.h"

// The application: it checks that the network can be used, reads the gateway's address from the
// command line (or, without -H, asks for it) and runs the upgrade dialog, its only main window,
// until the operator ends it. The windows themselves are the toolkit's, behind three hooks.
class CUpgradeApp {
public:
    virtual ~CUpgradeApp() = default;

    // Keeps a copy of the command line as the process received it; to be called before the
    // toolkit, which may take its own options out of argv, sees it.
    void SetCommandLine(int argc, const char* const* argv);

    // Runs the program. Always false: when the dialog has ended, the program ends.
    bool InitInstance(ISocketApi& sockets = SystemSocketApi());

    CUpgradeCommandLineInfo m_cmdInfo;

protected:
    // A modal message box with string resource nStringId and an OK button.
    virtual void ShowMessage(int nStringId) = 0;
    // Runs the address prompt; the address, or nothing when the operator cancelled.
    virtual std::optional<std::string> AskGatewayAddress() = 0;
    // Runs the upgrade dialog over m_cmdInfo until it ends.
    virtual void RunUpgradeDialog() = 0;

private:
    std::vector<std::string> m_vecArgs;
};
