#include "app/qt/qt_dialog_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/dialog_logic.h"
#include "app/qt/file_dialog_filters.h"
#include "app/qt/resources.h"
#include "app/qt/status_box.h"
#include "app/resource.h"

CQtDialogHost::CQtDialogHost(QWidget* pParent, Qt::WindowFlags flags) : QDialog(pParent, flags) {}

QWidget* CQtDialogHost::Control(int nId) const {
    const auto it = m_mapControls.find(nId);
    return it == m_mapControls.end() ? nullptr : it->second;
}

void CQtDialogHost::AddControl(int nId, QWidget* pWidget) {
    pWidget->setObjectName(QString::number(nId));
    m_mapControls[nId] = pWidget;
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        connect(pButton, &QAbstractButton::clicked, this,
                [this, nId] { Dispatch(nId, DialogEvent::Clicked); });
    } else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
        connect(pEdit, &QLineEdit::textChanged, this,
                [this, nId] { Dispatch(nId, DialogEvent::Changed); });
    }
}

void CQtDialogHost::Dispatch(int nId, DialogEvent eEvent) {
    if (m_pLogic != nullptr) {
        m_pLogic->OnDialogEvent(nId, eEvent);
    }
}

void CQtDialogHost::SetControlText(int nId, const std::string& strText) {
    QWidget* pWidget = Control(nId);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
        pEdit->setText(QString::fromStdString(strText));
    } else if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
        pLabel->setText(QString::fromStdString(strText));
    } else if (auto* pBox = qobject_cast<QPlainTextEdit*>(pWidget)) {
        SetStatusText(*pBox, strText);
    }
}

std::string CQtDialogHost::ControlText(int nId) const {
    QWidget* pWidget = Control(nId);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
        return pEdit->text().toStdString();
    }
    if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
        return pLabel->text().toStdString();
    }
    if (auto* pBox = qobject_cast<QPlainTextEdit*>(pWidget)) {
        return StatusText(*pBox);
    }
    return {};
}

// A button of an exclusive group would clear the others with its check and refuse to be cleared
// itself; the group stands aside meanwhile, so that only the button named changes, as in a classic
// dialog box. Clicks still exclude each other.
void CQtDialogHost::CheckControl(int nId, bool bCheck) {
    auto* pButton = qobject_cast<QAbstractButton*>(Control(nId));
    if (pButton == nullptr) {
        return;
    }
    QButtonGroup* pGroup = pButton->group();
    const bool bExclusive = pGroup != nullptr && pGroup->exclusive();
    if (bExclusive) {
        pGroup->setExclusive(false);
    }
    pButton->setChecked(bCheck);
    if (bExclusive) {
        pGroup->setExclusive(true);
    }
}

bool CQtDialogHost::IsControlChecked(int nId) const {
    const auto* pButton = qobject_cast<QAbstractButton*>(Control(nId));
    return pButton != nullptr && pButton->isChecked();
}

void CQtDialogHost::EnableControl(int nId, bool bEnable) {
    Control(nId)->setEnabled(bEnable);
}

void CQtDialogHost::FocusControl(int nId) {
    Control(nId)->setFocus();
}

void CQtDialogHost::AppendStatusText(int nId, const char* pszText) {
    auto* pBox = qobject_cast<QPlainTextEdit*>(Control(nId));
    ::AppendStatusText(*pBox, pszText);
    LineScroll(*pBox, 1);
    if (m_bWaitCursor) {
        repaint();
    }
}

void CQtDialogHost::BeginWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_bWaitCursor = true;
}

void CQtDialogHost::EndWaitCursor() {
    m_bWaitCursor = false;
    QApplication::restoreOverrideCursor();
}

std::optional<std::string> CQtDialogHost::BrowseForFile(const char* pszFilter) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(FileDialogFilters(pszFilter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdString();
}

// The window icon stands for both of the classic big and small icons, and for the picture of the
// minimised window.
void CQtDialogHost::SetIcon(int nIconId) {
    setWindowIcon(LoadIconResource(nIconId));
}

void CQtDialogHost::EndDialog(int nResult) {
    done(nResult == ID_OK ? QDialog::Accepted : QDialog::Rejected);
}

void CQtDialogHost::reject() {
    Dispatch(ID_CANCEL, DialogEvent::Clicked);
}

void CQtDialogHost::closeEvent(QCloseEvent* pEvent) {
    Dispatch(NO_CONTROL, DialogEvent::Close);
    QDialog::closeEvent(pEvent);
}
