#pragma once

#include <optional>
#include <string>

#include "app/upgrade_app.h"

// The application with Win32 dialog boxes.
class CWin32UpgradeApp final : public CUpgradeApp {
protected:
    void ShowMessage(int nStringId) override;
    std::optional<std::string> AskGatewayAddress() override;
    void RunUpgradeDialog() override;
};

// The one application object.
extern CWin32UpgradeApp theApp;
