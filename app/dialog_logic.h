#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "app/dialog_host.h"

class CDialogLogic;

// A handler of a message map: a member of the dialog's class without parameters.
using DialogHandler = void (CDialogLogic::*)();

// One line of a message map: the event of that control goes to that handler.
struct CMessageEntry {
    int m_nId;
    DialogEvent m_eEvent;
    DialogHandler m_pfnHandler;
};

// A handler of a class derived from CDialogLogic, as a message map holds it.
template <class TDialog>
DialogHandler MessageHandler(void (TDialog::*pfnHandler)()) {
    return static_cast<DialogHandler>(pfnHandler);
}

// What a dialog does, apart from any toolkit: it reads and sets its controls through its host and
// answers the events that the host hands over, as its message map says. Without an entry of its
// own, a click of ID_OK (also the Enter key) ends the dialog after a data exchange from the
// controls, and a click of ID_CANCEL (also the Esc key and the end of a close) ends it as
// cancelled, as a classic dialog box does.
class CDialogLogic {
public:
    virtual ~CDialogLogic() = default;
    CDialogLogic(const CDialogLogic&) = delete;
    CDialogLogic& operator=(const CDialogLogic&) = delete;

    // Called by the host once every control exists, before the dialog shows.
    virtual void OnInitDialog() = 0;

    // Called by the host for every event of a control, and with NO_CONTROL for the window's close,
    // after which the host continues as with a click of ID_CANCEL.
    void OnDialogEvent(int nId, DialogEvent eEvent);

    // What the cell of uRow and uColumn of the table nId holds, as the host asks for it to draw
    // it. A dialog without a table has no cells to give.
    virtual CTableCell TableCell(int nId, std::size_t uRow, std::size_t uColumn) const;

    // true copies the controls into the members, false the members into the controls.
    void UpdateData(bool bSaveAndValidate);

protected:
    explicit CDialogLogic(IDialogHost& host);

    virtual std::span<const CMessageEntry> MessageMap() const = 0;
    virtual void DoDataExchange(bool bSaveAndValidate) = 0;
    virtual void OnOK();
    virtual void OnCancel();

    void DDX_Text(bool bSaveAndValidate, int nId, std::string& strValue);
    void DDX_Check(bool bSaveAndValidate, int nId, bool& bValue);

    // Checks nCheck and clears the other radio buttons from nFirst to nLast.
    void CheckRadioButton(int nFirst, int nLast, int nCheck);

    IDialogHost& m_host;
};
