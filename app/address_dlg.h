#pragma once

#include <span>
#include <string>

#include "app/dialog_logic.h"

// The texts of the address prompt, which its host lays out.
inline constexpr const char* ADDRESS_PROMPT_CAPTION = "VOIP Upgrade";
inline constexpr const char* ADDRESS_PROMPT_LABEL = "Gateway address (IPv4):";
// Shown in the empty box as an example.
inline constexpr const char* ADDRESS_PROMPT_EXAMPLE = "192.168.0.10";

// Asks for the gateway's address when the program was started without one (from a menu, say).
// OK is offered only while the text is a dotted IPv4 address.
class CAddressDlg : public CDialogLogic {
public:
    explicit CAddressDlg(IDialogHost& host);

    void OnInitDialog() override;

    // The address as last exchanged, without the blanks around it.
    std::string Address() const;

protected:
    std::span<const CMessageEntry> MessageMap() const override;
    void DoDataExchange(bool bSaveAndValidate) override;

private:
    void OnAddressChanged();

    static const CMessageEntry MESSAGE_MAP[];

    std::string m_strAddress;
};
