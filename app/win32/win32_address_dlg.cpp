/*
 * Shows the address prompt from a constant template and returns what was entered, or nothing
 * unless it ended with OK.
 */
#include "app/win32/win32_address_dlg.h"

#include <commctrl.h>

#include "app/resource.h"
#include "platform/win32/wide_text.h"

namespace {

using enum ControlKind;

// STYLE_GROUP on OK starts a group that Cancel continues, so the arrow keys move between the two
// buttons.
constexpr CControlTemplate ADDRESS_CONTROLS[] = {
    {IDC_STATIC, Static, ADDRESS_PROMPT_LABEL, 7, 9, 80, 8, 0},
    {IDC_GATEWAY_ADDRESS, Edit, "", 90, 7, 90, 14,
     STYLE_BORDER | STYLE_TABSTOP | STYLE_AUTOHSCROLL | STYLE_GROUP},
    {ID_OK, PushButton, "OK", 76, 30, 50, 14, STYLE_TABSTOP | STYLE_GROUP},
    {ID_CANCEL, PushButton, "Cancel", 130, 30, 50, 14, STYLE_TABSTOP},
};

constexpr CDialogTemplate ADDRESS_DIALOG = {
    0, ADDRESS_PROMPT_CAPTION, 187, 51, "MS Sans Serif", 8, 0, ADDRESS_CONTROLS,
};

}  // namespace

CWin32AddressDlg::CWin32AddressDlg()
    : CWin32DialogHost(ADDRESS_DIALOG), CAddressDlg(static_cast<CWin32DialogHost&>(*this)) {
    Attach(*this);
}

CWin32AddressDlg::~CWin32AddressDlg() {
    Detach();
}

void CWin32AddressDlg::OnControlsCreated() {
    // TRUE keeps the example visible while the empty box has the focus. The temporary wide text
    // lives until SendMessageW returns.
    SendMessageW(Control(IDC_GATEWAY_ADDRESS), EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(WideText(ADDRESS_PROMPT_EXAMPLE).c_str()));
}

std::optional<std::string> AskGatewayAddress() {
    CWin32AddressDlg dlg;
    if (dlg.Run() != ID_OK) {
        return std::nullopt;
    }
    return dlg.Address();
}
