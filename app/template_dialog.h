#pragma once

#include <QDialog>

#include <map>
#include <string>

#include "app/dialog_template.h"
#include "app/dialog_units.h"

class QKeyEvent;

// A modal dialog built from a dialog template: every control placed at its position converted
// from dialog units, named after its ID, in template order for tabbing. It keeps the behaviour of
// a classic dialog box: Esc or the IDCANCEL button cancel, Enter ends the dialog as OK unless the
// focus is on a push button (which is pressed) or in an edit box that keeps Enter, and data
// exchange copies between controls and members only when asked to.
class CTemplateDialog : public QDialog {
public:
    explicit CTemplateDialog(const CDialogTemplate& dialog, QWidget* pParent = nullptr);

    // The control of that ID, nullptr when the template has none. Controls without an ID
    // (IDC_STATIC) are not found.
    QWidget* Control(int nId) const;

    const CDialogBaseUnits& BaseUnits() const { return m_units; }

    // TRUE copies the controls into the members, FALSE the members into the controls.
    void UpdateData(bool bSaveAndValidate);

protected:
    virtual void DoDataExchange(bool bSaveAndValidate) = 0;

    // The Enter key: a data exchange from the controls, then the end of the dialog.
    virtual void OnOK();

    void DDX_Text(bool bSaveAndValidate, int nId, std::string& strValue);
    void DDX_Check(bool bSaveAndValidate, int nId, bool& bValue);

    // Checks nCheck and clears the other radio buttons from nFirst to nLast.
    void CheckRadioButton(int nFirst, int nLast, int nCheck);

    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void CreateControls();
    QWidget* CreateControl(const CControlTemplate& control);
    bool KeepsEnter(const QWidget* pWidget) const;

    const CDialogTemplate& m_template;
    CDialogBaseUnits m_units;
    std::map<int, QWidget*> m_mapControls;
};
