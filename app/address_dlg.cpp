/*
 * Keeps OK in step with the edit box: each change event copies the text into m_strAddress and
 * enables ID_OK by what IsDottedIPv4 says of the trimmed text. OnInitDialog runs the same check,
 * so the button is already right before anything is typed.
 */
#include "app/address_dlg.h"

#include "app/resource.h"
#include "platform/ipv4_address.h"

namespace {

constexpr const char* BLANKS = " \t\n\v\f\r";

}  // namespace

const CMessageEntry CAddressDlg::MESSAGE_MAP[] = {
    {IDC_GATEWAY_ADDRESS, DialogEvent::Changed, MessageHandler(&CAddressDlg::OnAddressChanged)},
};

CAddressDlg::CAddressDlg(IDialogHost& host) : CDialogLogic(host) {}

std::span<const CMessageEntry> CAddressDlg::MessageMap() const {
    return MESSAGE_MAP;
}

void CAddressDlg::DoDataExchange(bool bSaveAndValidate) {
    DDX_Text(bSaveAndValidate, IDC_GATEWAY_ADDRESS, m_strAddress);
}

void CAddressDlg::OnInitDialog() {
    OnAddressChanged();
}

std::string CAddressDlg::Address() const {
    const std::size_t nStart = m_strAddress.find_first_not_of(BLANKS);
    if (nStart == std::string::npos) {
        return {};
    }
    return m_strAddress.substr(nStart, m_strAddress.find_last_not_of(BLANKS) + 1 - nStart);
}

void CAddressDlg::OnAddressChanged() {
    UpdateData(true);
    m_host.EnableControl(ID_OK, IsDottedIPv4(Address().c_str()));
}
