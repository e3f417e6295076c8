#pragma once

#include <optional>
#include <string>

#include "app/address_dlg.h"
#include "app/win32/win32_dialog_host.h"

// The address prompt as a Win32 dialog box: the label and the address box, OK and Cancel below.
class CWin32AddressDlg final : public CWin32DialogHost, public CAddressDlg {
public:
    CWin32AddressDlg();
    ~CWin32AddressDlg() override;

protected:
    void OnControlsCreated() override;
};

// Runs the prompt; the address, or nothing when the operator cancelled.
std::optional<std::string> AskGatewayAddress();
