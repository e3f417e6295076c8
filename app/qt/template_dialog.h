#pragma once

#include "app/dialog_template.h"
#include "app/dialog_units.h"
#include "app/qt/qt_dialog_host.h"

#include <utility>
#include <vector>

class QKeyEvent;
class QPushButton;
class QResizeEvent;

// A modal dialog built from a dialog template: every control placed at its position converted
// from dialog units, named after its ID, in template order for tabbing. It keeps the behaviour of
// a classic dialog box: Esc or the ID_CANCEL button cancel, and Enter is a click of ID_OK unless
// the focus is on a push button (which is pressed) or in an edit box that keeps Enter; a default
// push button (STYLE_DEFAULT) takes the place of ID_OK, and takes no click while disabled, as
// Windows has it. A resizable dialog
// moves and stretches its anchored controls as it is resized.
class CTemplateDialog : public CQtDialogHost {
public:
    explicit CTemplateDialog(const CDialogTemplate& dialog, QWidget* pParent = nullptr);

    const CDialogBaseUnits& BaseUnits() const { return m_units; }

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void CreateControls();
    QWidget* CreateControl(const CControlTemplate& control);
    QWidget* CreateTable(const CControlTemplate& control);
    QRect TemplateRect(const CControlTemplate& control) const;
    bool KeepsEnter(const QWidget* pWidget) const;
    QPushButton* DefaultButton() const;

    const CDialogTemplate& m_template;
    CDialogBaseUnits m_units;
    std::vector<std::pair<QWidget*, const CControlTemplate*>> m_vecAnchored;
};
