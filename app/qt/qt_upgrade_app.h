#pragma once

#include <optional>
#include <string>

#include "app/upgrade_app.h"

// The application with Qt's windows; a QApplication must exist when it runs.
class CQtUpgradeApp final : public CUpgradeApp {
protected:
    void ShowMessage(int nStringId) override;
    std::optional<std::string> AskGatewayAddress() override;
    void RunUpgradeDialog() override;
};

// The one application object.
extern CQtUpgradeApp theApp;
