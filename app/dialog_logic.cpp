/*
 * Routes each event to the first matching entry of the derived class's message map, and gives
 * unmatched clicks of ID_OK and ID_CANCEL their default. DoDataExchange serves both directions,
 * since the DDX functions pick theirs by the flag.
 */
#include "app/dialog_logic.h"

#include "app/resource.h"

CDialogLogic::CDialogLogic(IDialogHost& host) : m_host(host) {}

void CDialogLogic::OnDialogEvent(int nId, DialogEvent eEvent) {
    for (const CMessageEntry& entry : MessageMap()) {
        if (entry.m_nId == nId && entry.m_eEvent == eEvent) {
            (this->*entry.m_pfnHandler)();
            // An entry for ID_OK or ID_CANCEL thus replaces the default below.
            return;
        }
    }
    if (eEvent != DialogEvent::Clicked) {
        return;
    }
    if (nId == ID_OK) {
        OnOK();
    } else if (nId == ID_CANCEL) {
        OnCancel();
    }
}

CTableCell CDialogLogic::TableCell(int /*nId*/, std::size_t /*uRow*/,
                                   std::size_t /*uColumn*/) const {
    return {};
}

void CDialogLogic::UpdateData(bool bSaveAndValidate) {
    DoDataExchange(bSaveAndValidate);
}

void CDialogLogic::OnOK() {
    // The exchange comes before EndDialog, while the window is still there to be read.
    UpdateData(true);
    m_host.EndDialog(ID_OK);
}

// Without an exchange, the members keep what they last held.
void CDialogLogic::OnCancel() {
    m_host.EndDialog(ID_CANCEL);
}

void CDialogLogic::DDX_Text(bool bSaveAndValidate, int nId, std::string& strValue) {
    if (bSaveAndValidate) {
        strValue = m_host.ControlText(nId);
    } else {
        m_host.SetControlText(nId, strValue);
    }
}

void CDialogLogic::DDX_Check(bool bSaveAndValidate, int nId, bool& bValue) {
    if (bSaveAndValidate) {
        bValue = m_host.IsControlChecked(nId);
    } else {
        m_host.CheckControl(nId, bValue);
    }
}

void CDialogLogic::CheckRadioButton(int nFirst, int nLast, int nCheck) {
    // Sets each ID in the range, so no unrelated control may have a number between nFirst and
    // nLast.
    for (int nId = nFirst; nId <= nLast; ++nId) {
        m_host.CheckControl(nId, nId == nCheck);
    }
}
