#include "app/qt/template_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/qt/dialog_font.h"
#include "app/resource.h"

namespace {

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
    pEdit->setUndoRedoEnabled(false);
    pEdit->setTabChangesFocus(true);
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

Qt::FocusPolicy FocusPolicyOf(const CControlTemplate& control) {
    if (control.m_eKind == ControlKind::GroupBox || control.m_eKind == ControlKind::Static) {
        return Qt::NoFocus;
    }
    return HasStyle(control, STYLE_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
}

Qt::WindowFlags WindowFlagsOf(const CDialogTemplate& dialog) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((dialog.m_uStyle & DIALOG_MINIMIZEBOX) != 0) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

}  // namespace

CTemplateDialog::CTemplateDialog(const CDialogTemplate& dialog, QWidget* pParent)
    : CQtDialogHost(pParent, WindowFlagsOf(dialog)), m_template(dialog) {
    setFont(DialogFont(dialog));
    m_units = BaseUnitsOf(font());
    setWindowTitle(QString::fromUtf8(dialog.m_pszCaption));
    setFixedSize(DialogUnitsToPixelsX(dialog.m_nWidth, m_units),
                 DialogUnitsToPixelsY(dialog.m_nHeight, m_units));
    CreateControls();
}

void CTemplateDialog::CreateControls() {
    QButtonGroup* pRadioGroup = nullptr;
    QWidget* pPreviousTabStop = nullptr;
    QWidget* pFirstTabStop = nullptr;
    for (const CControlTemplate& control : m_template.m_controls) {
        QWidget* pWidget = CreateControl(control);
        pWidget->setGeometry(DialogUnitsToPixelsX(control.m_nX, m_units),
                             DialogUnitsToPixelsY(control.m_nY, m_units),
                             DialogUnitsToPixelsX(control.m_nWidth, m_units),
                             DialogUnitsToPixelsY(control.m_nHeight, m_units));
        pWidget->setFocusPolicy(FocusPolicyOf(control));
        if (control.m_eKind == ControlKind::GroupBox) {
            pWidget->lower();
        }
        if (HasStyle(control, STYLE_GROUP)) {
            pRadioGroup = nullptr;
        }
        if (control.m_eKind == ControlKind::AutoRadioButton) {
            if (pRadioGroup == nullptr) {
                pRadioGroup = new QButtonGroup(this);
            }
            pRadioGroup->addButton(static_cast<QAbstractButton*>(pWidget));
        }
        if (pWidget->focusPolicy() != Qt::NoFocus) {
            if (pPreviousTabStop != nullptr) {
                setTabOrder(pPreviousTabStop, pWidget);
            }
            pPreviousTabStop = pWidget;
        }
        if (pFirstTabStop == nullptr && HasStyle(control, STYLE_TABSTOP)) {
            pFirstTabStop = pWidget;
        }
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
        case ControlKind::Edit:
            if (HasStyle(control, STYLE_MULTILINE)) {
                return CreateMultiLineEdit(control, this);
            }
            return CreateLineEdit(control, this);
        case ControlKind::PushButton: {
            auto* pButton = new QPushButton(QString::fromUtf8(control.m_pszText), this);
            // Enter presses the focused button; it never falls to another one.
            pButton->setAutoDefault(false);
            return pButton;
        }
        case ControlKind::AutoRadioButton:
            return new QRadioButton(QString::fromUtf8(control.m_pszText), this);
        case ControlKind::AutoCheckBox:
            return new QCheckBox(QString::fromUtf8(control.m_pszText), this);
    }
    return nullptr;
}

bool CTemplateDialog::KeepsEnter(const QWidget* pWidget) const {
    for (const CControlTemplate& control : m_template.m_controls) {
        if (control.m_nId != IDC_STATIC && Control(control.m_nId) == pWidget) {
            return HasStyle(control, STYLE_WANTRETURN);
        }
    }
    return false;
}

void CTemplateDialog::keyPressEvent(QKeyEvent* pEvent) {
    const Qt::KeyboardModifiers modifiers = pEvent->modifiers() & ~Qt::KeypadModifier;
    const bool bEnter = (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) &&
                        modifiers == Qt::NoModifier;
    if (!bEnter) {
        QDialog::keyPressEvent(pEvent);
        return;
    }
    QWidget* pFocus = focusWidget();
    if (auto* pButton = qobject_cast<QPushButton*>(pFocus)) {
        pButton->click();
    } else if (!KeepsEnter(pFocus)) {
        Dispatch(ID_OK, DialogEvent::Clicked);
    }
}
