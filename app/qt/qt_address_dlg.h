#pragma once

#include <optional>
#include <string>

#include "app/address_dlg.h"
#include "app/qt/qt_dialog_host.h"

// The address prompt as a Qt window: the label and the address box in a form, OK and Cancel below.
class CQtAddressDlg final : public CQtDialogHost, public CAddressDlg {
public:
    explicit CQtAddressDlg(QWidget* pParent = nullptr);
    ~CQtAddressDlg() override;
};

// Runs the prompt; the address, or nothing when the operator cancelled.
std::optional<std::string> AskGatewayAddress();
