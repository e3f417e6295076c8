/*
 * Builds a dialog's widgets from a template and then answers resizing and the Enter key from that
 * same template. The constructor fixes the font, derives the pixel units from it, sizes the window
 * and only then creates the controls, since every position depends on those units. CreateControls
 * makes one pass in template order and records the anchored widgets, which resizeEvent places
 * again on each change of size. The template is held by reference and the anchor list points into
 * its controls, so it must outlive the dialog.
 */
#include "app/qt/template_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTableView>

#include "app/dialog_anchor.h"
#include "app/qt/dialog_font.h"
#include "app/qt/progress_delegate.h"
#include "app/qt/table_model.h"
#include "app/resource.h"

namespace {

// True when at least one bit of uStyle is set, so a mask of several styles would match on any one
// of them.
bool HasStyle(const CControlTemplate& control, std::uint32_t uStyle) {
    return (control.m_uStyle & uStyle) != 0;
}

QPlainTextEdit* CreateMultiLineEdit(const CControlTemplate& control, QWidget* pParent) {
    auto* pEdit = new QPlainTextEdit(QString::fromUtf8(control.m_pszText), pParent);
    pEdit->setReadOnly(HasStyle(control, STYLE_READONLY));
    // A read-only edit box still shows its caret and lets the operator move it and select.
    if (HasStyle(control, STYLE_READONLY)) {
        pEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    // With undo on, the document would keep a history of each text inserted by the program,
    // growing with the log.
    pEdit->setUndoRedoEnabled(false);
    // Tab moves to the next control instead of typing a tab character, so the box does not trap
    // keyboard users.
    pEdit->setTabChangesFocus(true);
    // With STYLE_AUTOHSCROLL a long line runs on past the right edge; without it the line wraps at
    // the box's width. No horizontal bar appears in either case.
    pEdit->setLineWrapMode(HasStyle(control, STYLE_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                                : QPlainTextEdit::WidgetWidth);
    pEdit->setVerticalScrollBarPolicy(HasStyle(control, STYLE_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                       : Qt::ScrollBarAlwaysOff);
    pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!HasStyle(control, STYLE_BORDER)) {
        pEdit->setFrameShape(QFrame::NoFrame);
    }
    return pEdit;
}

QLineEdit* CreateLineEdit(const CControlTemplate& control, QWidget* pParent) {
    auto* pEdit = new QLineEdit(QString::fromUtf8(control.m_pszText), pParent);
    pEdit->setReadOnly(HasStyle(control, STYLE_READONLY));
    pEdit->setFrame(HasStyle(control, STYLE_BORDER));
    return pEdit;
}

QLabel* CreateStatic(const CControlTemplate& control, QWidget* pParent) {
    auto* pLabel = new QLabel(pParent);
    // Plain text keeps Qt from guessing: a caption that looks like HTML is shown as written.
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pLabel->setText(QString::fromUtf8(control.m_pszText));
    return pLabel;
}

// A group box only frames the controls drawn over it: it stays behind them and lets every
// click through. Its frame runs through the middle of its title, where the template's layout
// expects it; drawn below the title, it would cut through the first row of controls.
QGroupBox* CreateGroupBox(const CControlTemplate& control, QWidget* pParent) {
    auto* pGroup = new QGroupBox(QString::fromUtf8(control.m_pszText), pParent);
    pGroup->setAttribute(Qt::WA_TransparentForMouseEvents);
    pGroup->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    return pGroup;
}

// A control without STYLE_TABSTOP can still take the focus by a click, but Tab passes over it.
// Labels and group boxes take no focus at all, which also keeps them out of the tab chain in
// CreateControls.
Qt::FocusPolicy FocusPolicyOf(const CControlTemplate& control) {
    if (control.m_eKind == ControlKind::GroupBox || control.m_eKind == ControlKind::Static) {
        return Qt::NoFocus;
    }
    return HasStyle(control, STYLE_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
}

Qt::WindowFlags WindowFlagsOf(const CDialogTemplate& dialog) {
    // CustomizeWindowHint turns off the default title bar set, so the window asks for just the
    // buttons listed here and those added below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((dialog.m_uStyle & DIALOG_MINIMIZEBOX) != 0) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if ((dialog.m_uStyle & DIALOG_RESIZABLE) != 0) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

constexpr std::uint32_t ANCHOR_STYLES =
    STYLE_GROW_RIGHT | STYLE_MOVE_RIGHT | STYLE_GROW_DOWN | STYLE_MOVE_DOWN;

// A control without a text of its own (an edit box, a table) is named for a screen reader by the
// label that stands just before it in the template, as Windows names it.
bool TakesNameOfLabel(const CControlTemplate& control) {
    return control.m_eKind == ControlKind::Edit || control.m_eKind == ControlKind::Table;
}

// A label's text as read out: "&&" is an ampersand, a single one marks the mnemonic's letter.
QString WithoutMnemonic(const char* pszText) {
    QString strName;
    const QString strText = QString::fromUtf8(pszText);
    for (qsizetype i = 0; i < strText.size(); ++i) {
        // The character after an '&' is copied unexamined, which handles both cases: "&File" gives
        // "File" and "R&&D" gives "R&D". An '&' at the very end has nothing to mark and is kept.
        if (strText[i] == QLatin1Char('&') && i + 1 < strText.size()) {
            ++i;
        }
        strName += strText[i];
    }
    return strName;
}

}  // namespace

CTemplateDialog::CTemplateDialog(const CDialogTemplate& dialog, QWidget* pParent)
    : CQtDialogHost(pParent, WindowFlagsOf(dialog)), m_template(dialog) {
    // The font must be set before the units are measured: they come from font(), and every
    // conversion from dialog units below uses them.
    setFont(DialogFont(dialog));
    m_units = BaseUnitsOf(font());
    setWindowTitle(QString::fromUtf8(dialog.m_pszCaption));
    const QSize size(DialogUnitsToPixelsX(dialog.m_nWidth, m_units),
                     DialogUnitsToPixelsY(dialog.m_nHeight, m_units));
    if ((dialog.m_uStyle & DIALOG_RESIZABLE) != 0) {
        // The template size is also the minimum, so the growth computed in resizeEvent does not go
        // negative for a resizable dialog.
        setMinimumSize(size);
        resize(size);
    } else {
        setFixedSize(size);
    }
    setAcceptDrops((dialog.m_uStyle & DIALOG_ACCEPTFILES) != 0);
    CreateControls();
}

// Gives the control's place in pixels at the template's own size, before any anchoring.
// resizeEvent relies on this to start from the same rectangle each time.
QRect CTemplateDialog::TemplateRect(const CControlTemplate& control) const {
    return {DialogUnitsToPixelsX(control.m_nX, m_units),
            DialogUnitsToPixelsY(control.m_nY, m_units),
            DialogUnitsToPixelsX(control.m_nWidth, m_units),
            DialogUnitsToPixelsY(control.m_nHeight, m_units)};
}

// Template order carries meaning here: the label, the open radio group and the previous focusable
// widget are all remembered from one control to the next. Reordering a template therefore changes
// accessible names, mnemonics, radio groups and tabbing.
void CTemplateDialog::CreateControls() {
    QButtonGroup* pRadioGroup = nullptr;
    QWidget* pPreviousTabStop = nullptr;
    QWidget* pFirstTabStop = nullptr;
    QString strLabel;
    QLabel* pLabel = nullptr;
    for (const CControlTemplate& control : m_template.m_controls) {
        QWidget* pWidget = CreateControl(control);
        pWidget->setGeometry(TemplateRect(control));
        pWidget->setFocusPolicy(FocusPolicyOf(control));
        if ((control.m_uStyle & ANCHOR_STYLES) != 0) {
            m_vecAnchored.emplace_back(pWidget, &control);
        }
        // strLabel and pLabel are set together from the preceding control, so a non-empty name
        // implies a valid label to give the buddy to.
        if (TakesNameOfLabel(control) && !strLabel.isEmpty()) {
            pWidget->setAccessibleName(strLabel);
            // As a dialog box does, the label's mnemonic moves the focus to the control after it;
            // a label with a buddy also shows its '&' as the underlined key instead of as text.
            pLabel->setBuddy(pWidget);
        }
        // Anything other than a label clears the name, so a label serves only the control directly
        // after it. For label, button, edit box, the edit box stays unnamed.
        strLabel =
            control.m_eKind == ControlKind::Static ? WithoutMnemonic(control.m_pszText) : QString();
        pLabel = control.m_eKind == ControlKind::Static ? static_cast<QLabel*>(pWidget) : nullptr;
        // Qt stacks later siblings on top, so a group box listed after its controls would
        // otherwise cover them.
        if (control.m_eKind == ControlKind::GroupBox) {
            pWidget->lower();
        }
        // Any control with STYLE_GROUP closes the open radio group, whether or not it is a radio
        // button itself. With radio buttons A (group), B, C (group), D, choosing B clears A but
        // leaves C and D alone. Without button groups, Qt would treat all radio buttons of the
        // dialog as one exclusive set.
        if (HasStyle(control, STYLE_GROUP)) {
            pRadioGroup = nullptr;
        }
        if (control.m_eKind == ControlKind::AutoRadioButton) {
            if (pRadioGroup == nullptr) {
                pRadioGroup = new QButtonGroup(this);
            }
            pRadioGroup->addButton(static_cast<QAbstractButton*>(pWidget));
        }
        // Controls that take the focus only by click are linked into the chain as well; their
        // focus policy makes Tab skip them.
        if (pWidget->focusPolicy() != Qt::NoFocus) {
            if (pPreviousTabStop != nullptr) {
                setTabOrder(pPreviousTabStop, pWidget);
            }
            pPreviousTabStop = pWidget;
        }
        if (pFirstTabStop == nullptr && HasStyle(control, STYLE_TABSTOP)) {
            pFirstTabStop = pWidget;
        }
        // IDC_STATIC is shared by controls that need no lookup, so it cannot identify one and is
        // not registered.
        if (control.m_nId != IDC_STATIC) {
            AddControl(control.m_nId, pWidget);
        }
    }
    if (pFirstTabStop != nullptr) {
        pFirstTabStop->setFocus();
    }
}

QWidget* CTemplateDialog::CreateControl(const CControlTemplate& control) {
    switch (control.m_eKind) {
        case ControlKind::GroupBox:
            return CreateGroupBox(control, this);
        case ControlKind::Static:
            return CreateStatic(control, this);
        case ControlKind::Edit: {
            // The cast gives both branches of the conditional a common type, since the two edit
            // classes are unrelated below QWidget.
            QWidget* pEdit = HasStyle(control, STYLE_MULTILINE)
                                 ? static_cast<QWidget*>(CreateMultiLineEdit(control, this))
                                 : CreateLineEdit(control, this);
            // Files dropped on an edit box of a window that takes files are the window's, as in
            // a Win32 dialog box, rather than names typed into the box.
            if ((m_template.m_uStyle & DIALOG_ACCEPTFILES) != 0) {
                pEdit->setAcceptDrops(false);
            }
            return pEdit;
        }
        case ControlKind::PushButton: {
            auto* pButton = new QPushButton(QString::fromUtf8(control.m_pszText), this);
            // Enter presses the focused button; it never falls to another one.
            pButton->setAutoDefault(false);
            pButton->setDefault(HasStyle(control, STYLE_DEFAULT));
            return pButton;
        }
        case ControlKind::AutoRadioButton:
            return new QRadioButton(QString::fromUtf8(control.m_pszText), this);
        case ControlKind::AutoCheckBox:
            return new QCheckBox(QString::fromUtf8(control.m_pszText), this);
        case ControlKind::Table:
            return CreateTable(control);
    }
    return nullptr;
}

// Rows of one height, which the view then need not measure row by row: a table of thousands of
// rows scrolls as fast as one of ten.
QWidget* CTemplateDialog::CreateTable(const CControlTemplate& control) {
    auto* pTable = new QTableView(this);
    // The ID is copied for the cell callback, which runs long after this function returns. Each
    // cell read then goes to TableCellOf with the table's ID, so one dialog can serve several
    // tables.
    const int nId = control.m_nId;
    pTable->setModel(new CTableModel(
        control.m_columns,
        [this, nId](std::size_t uRow, std::size_t uColumn) {
            return TableCellOf(nId, uRow, uColumn);
        },
        pTable));
    // The view does not take ownership of its model or delegate; having pTable as parent is what
    // frees them with the table.
    pTable->setItemDelegate(new CProgressDelegate(pTable));
    pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pTable->setShowGrid(false);
    pTable->setWordWrap(false);
    pTable->verticalHeader()->hide();
    pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    pTable->horizontalHeader()->setHighlightSections(false);
    for (std::size_t uColumn = 0; uColumn < control.m_columns.size(); ++uColumn) {
        pTable->setColumnWidth(static_cast<int>(uColumn),
                               DialogUnitsToPixelsX(control.m_columns[uColumn].m_nWidth, m_units));
    }
    return pTable;
}

// Growth is measured from the template size, not from the previous size, so repeated resizing adds
// up no rounding and shrinking back restores the layout. If the template is 400 pixels wide and
// the window 460, nGrowX is 60.
void CTemplateDialog::resizeEvent(QResizeEvent* pEvent) {
    QDialog::resizeEvent(pEvent);
    const int nGrowX = width() - DialogUnitsToPixelsX(m_template.m_nWidth, m_units);
    const int nGrowY = height() - DialogUnitsToPixelsY(m_template.m_nHeight, m_units);
    for (const auto& [pWidget, pControl] : m_vecAnchored) {
        const QRect rect = TemplateRect(*pControl);
        const CControlRect anchored = AnchoredRect(
            {rect.x(), rect.y(), rect.width(), rect.height()}, pControl->m_uStyle, nGrowX, nGrowY);
        pWidget->setGeometry(anchored.m_nX, anchored.m_nY, anchored.m_nWidth, anchored.m_nHeight);
    }
}

// The first push button with STYLE_DEFAULT in template order wins; null means the template has
// none, and Enter then stands for ID_OK.
QPushButton* CTemplateDialog::DefaultButton() const {
    for (const CControlTemplate& control : m_template.m_controls) {
        if (control.m_eKind == ControlKind::PushButton && HasStyle(control, STYLE_DEFAULT)) {
            return qobject_cast<QPushButton*>(Control(control.m_nId));
        }
    }
    return nullptr;
}

// Finds the template entry whose registered widget is pWidget and reads its style. A widget that
// belongs to no registered control does not keep Enter.
bool CTemplateDialog::KeepsEnter(const QWidget* pWidget) const {
    for (const CControlTemplate& control : m_template.m_controls) {
        if (control.m_nId != IDC_STATIC && Control(control.m_nId) == pWidget) {
            return HasStyle(control, STYLE_WANTRETURN);
        }
    }
    return false;
}

void CTemplateDialog::keyPressEvent(QKeyEvent* pEvent) {
    // Enter on the numeric keypad carries KeypadModifier, so it is masked out to count as plain
    // Enter. Ctrl+Enter and the like still go to QDialog, as does Esc.
    const Qt::KeyboardModifiers modifiers = pEvent->modifiers() & ~Qt::KeypadModifier;
    const bool bEnter = (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) &&
                        modifiers == Qt::NoModifier;
    if (!bEnter) {
        QDialog::keyPressEvent(pEvent);
        return;
    }
    QWidget* pFocus = focusWidget();
    QPushButton* pDefault = DefaultButton();
    // The order of the tests is the rule: a focused push button comes before the default one, and
    // a box that keeps Enter stops the search. A plain Enter is not handed on to QDialog, whose
    // own handling could press a button as well.
    if (auto* pButton = qobject_cast<QPushButton*>(pFocus)) {
        pButton->click();
    } else if (KeepsEnter(pFocus)) {
        return;
    } else if (pDefault != nullptr) {
        // A disabled default button still ends the search: click does nothing on it, and ID_OK is
        // not dispatched in its place.
        pDefault->click();
    } else {
        Dispatch(ID_OK, DialogEvent::Clicked);
    }
}
