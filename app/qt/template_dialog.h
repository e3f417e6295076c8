#pragma once

#include "app/dialog_template.h"
#include "app/dialog_units.h"
#include "app/qt/qt_dialog_host.h"

class QKeyEvent;

// A modal dialog built from a dialog template: every control placed at its position converted
// from dialog units, named after its ID, in template order for tabbing. It keeps the behaviour of
// a classic dialog box: Esc or the ID_CANCEL button cancel, and Enter is a click of ID_OK unless
// the focus is on a push button (which is pressed) or in an edit box that keeps Enter.
class CTemplateDialog : public CQtDialogHost {
public:
    explicit CTemplateDialog(const CDialogTemplate& dialog, QWidget* pParent = nullptr);

    const CDialogBaseUnits& BaseUnits() const { return m_units; }

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void CreateControls();
    QWidget* CreateControl(const CControlTemplate& control);
    bool KeepsEnter(const QWidget* pWidget) const;

    const CDialogTemplate& m_template;
    CDialogBaseUnits m_units;
};
