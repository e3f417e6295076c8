/*
 * Carries out a dialog logic's requests on Qt widgets and sends the user's actions back to it.
 * AddControl registers a widget under its ID and connects its signals to Dispatch, which drops
 * events while no logic is attached; the other methods find widgets through the same map. Table
 * contents are pulled from the logic through TableCellOf. Two flags are shared between methods:
 * one holds back selection events during changes made by the program, the other forces a repaint
 * while the wait cursor shows. Sizes cross the interface in dialog units and are converted with
 * the window's current font.
 */
#include "app/qt/qt_dialog_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableView>
#include <QUrl>

#include <algorithm>

#include "app/dialog_logic.h"
#include "app/dialog_units.h"
#include "app/qt/dialog_font.h"
#include "app/qt/file_dialog_filters.h"
#include "app/qt/resources.h"
#include "app/qt/status_box.h"
#include "app/qt/table_model.h"
#include "app/resource.h"

CQtDialogHost::CQtDialogHost(QWidget* pParent, Qt::WindowFlags flags) : QDialog(pParent, flags) {}

QWidget* CQtDialogHost::Control(int nId) const {
    const auto it = m_mapControls.find(nId);
    return it == m_mapControls.end() ? nullptr : it->second;
}

void CQtDialogHost::AddControl(int nId, QWidget* pWidget) {
    // eventFilter reads the ID back from this name, so it must stay the plain decimal ID.
    pWidget->setObjectName(QString::number(nId));
    m_mapControls[nId] = pWidget;
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
        connect(pButton, &QAbstractButton::clicked, this,
                [this, nId] { Dispatch(nId, DialogEvent::Clicked); });
    } else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
        // textChanged also comes for text set by the program, so SetControlText on a line edit
        // reports Changed to the logic when the text differs.
        connect(pEdit, &QLineEdit::textChanged, this,
                [this, nId] { Dispatch(nId, DialogEvent::Changed); });
    } else if (auto* pTable = qobject_cast<QTableView*>(pWidget)) {
        // A view has a selection model only once its model is set, so a table needs its model
        // before it is added. Setting another model later would leave this connection on the old
        // selection model.
        connect(pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, nId] {
                    if (!m_bSelectingRows) {
                        Dispatch(nId, DialogEvent::SelectionChanged);
                    }
                });
        pTable->installEventFilter(this);
    }
}

CTableCell CQtDialogHost::TableCellOf(int nId, std::size_t uRow, std::size_t uColumn) const {
    return m_pLogic != nullptr ? m_pLogic->TableCell(nId, uRow, uColumn) : CTableCell{};
}

QTableView* CQtDialogHost::TableOf(int nId) const {
    return qobject_cast<QTableView*>(Control(nId));
}

CTableModel* CQtDialogHost::TableModelOf(int nId) const {
    // The cast is unchecked: the ID must be that of a table whose model is a CTableModel.
    return static_cast<CTableModel*>(TableOf(nId)->model());
}

void CQtDialogHost::Dispatch(int nId, DialogEvent eEvent) {
    if (m_pLogic != nullptr) {
        m_pLogic->OnDialogEvent(nId, eEvent);
    }
}

// The widget's type picks the setter. An unknown ID or another kind of control, such as a button,
// changes nothing, since qobject_cast gives nullptr for both.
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
    // An unknown ID and a control without readable text both end here as an empty string.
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
    // Remembered so that a group that was not exclusive before does not become so afterwards.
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
    // Paints at once instead of on return to the event loop, so the new text shows while the logic
    // is still at work.
    if (m_bWaitCursor) {
        repaint();
    }
}

void CQtDialogHost::BeginWaitCursor() {
    // Qt keeps override cursors on a stack, so each call needs its EndWaitCursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_bWaitCursor = true;
}

void CQtDialogHost::EndWaitCursor() {
    m_bWaitCursor = false;
    QApplication::restoreOverrideCursor();
}

std::optional<std::string> CQtDialogHost::BrowseForFile(const char* pszFilter,
                                                        const std::string& strStartFolder) {
    return RunFileDialog(pszFilter, strStartFolder, QFileDialog::AcceptOpen);
}

// Qt's save dialog asks before it takes the name of a file that exists.
std::optional<std::string> CQtDialogHost::BrowseForSaveFile(const char* pszFilter,
                                                            const std::string& strStartFolder) {
    return RunFileDialog(pszFilter, strStartFolder, QFileDialog::AcceptSave);
}

std::optional<std::string> CQtDialogHost::RunFileDialog(const char* pszFilter,
                                                        const std::string& strStartFolder,
                                                        QFileDialog::AcceptMode eMode) {
    QFileDialog dialog(this, QString(), QString::fromStdString(strStartFolder));
    dialog.setAcceptMode(eMode);
    // AnyFile also takes the name of a file that does not exist, which saving needs; a caller that
    // opens may get such a name too.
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

void CQtDialogHost::SetTableRowCount(int nId, std::size_t uRows) {
    // A change of the row count can change the selection as well; the flag keeps that from
    // reaching the logic as if the operator had done it.
    m_bSelectingRows = true;
    TableModelOf(nId)->SetRowCount(uRows);
    m_bSelectingRows = false;
}

void CQtDialogHost::RefreshTableRows(int nId, std::size_t uFirst, std::size_t uLast) {
    TableModelOf(nId)->RefreshRows(uFirst, uLast);
}

std::vector<std::size_t> CQtDialogHost::SelectedTableRows(int nId) const {
    std::vector<std::size_t> vecRows;
    for (const QModelIndex& index : TableOf(nId)->selectionModel()->selectedRows()) {
        vecRows.push_back(static_cast<std::size_t>(index.row()));
    }
    // selectedRows promises no order; callers get the row numbers ascending.
    std::ranges::sort(vecRows);
    return vecRows;
}

void CQtDialogHost::SelectTableRows(int nId, std::span<const std::size_t> rows) {
    const CTableModel* pModel = TableModelOf(nId);
    // All rows go into one selection, applied in a single step. Only column 0 is named, as the
    // Rows flag widens it to whole rows. ClearAndSelect drops the earlier selection, so an empty
    // span just clears it.
    QItemSelection selection;
    for (const std::size_t uRow : rows) {
        const QModelIndex index = pModel->index(static_cast<int>(uRow), 0);
        selection.select(index, index);
    }
    m_bSelectingRows = true;
    TableOf(nId)->selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_bSelectingRows = false;
}

std::vector<int> CQtDialogHost::TableColumnWidths(int nId) const {
    const QHeaderView* pHeader = TableOf(nId)->horizontalHeader();
    std::vector<int> vecWidths;
    // Goes by logical column number, the order in which SetTableColumnWidths takes the widths
    // back.
    for (int nColumn = 0; nColumn < pHeader->count(); ++nColumn) {
        vecWidths.push_back(
            PixelsToDialogUnitsX(pHeader->sectionSize(nColumn), BaseUnitsOf(font())));
    }
    return vecWidths;
}

void CQtDialogHost::SetTableColumnWidths(int nId, std::span<const int> widths) {
    QTableView* pTable = TableOf(nId);
    // Columns beyond the end of the span keep their width.
    for (std::size_t uColumn = 0; uColumn < widths.size(); ++uColumn) {
        pTable->setColumnWidth(static_cast<int>(uColumn),
                               DialogUnitsToPixelsX(widths[uColumn], BaseUnitsOf(font())));
    }
}

CDialogSize CQtDialogHost::WindowSize() const {
    // width() and height() leave out the window frame, as resize() does, so a size read here can
    // be given back to SetWindowSize.
    return {PixelsToDialogUnitsX(width(), BaseUnitsOf(font())),
            PixelsToDialogUnitsY(height(), BaseUnitsOf(font()))};
}

void CQtDialogHost::SetWindowSize(const CDialogSize& size) {
    resize(DialogUnitsToPixelsX(size.m_nWidth, BaseUnitsOf(font())),
           DialogUnitsToPixelsY(size.m_nHeight, BaseUnitsOf(font())));
}

void CQtDialogHost::EndDialog(int nResult) {
    // Any result but ID_OK counts as rejected. done() does not go through reject(), so ending the
    // dialog sends the logic no further click of ID_CANCEL.
    done(nResult == ID_OK ? QDialog::Accepted : QDialog::Rejected);
}

void CQtDialogHost::reject() {
    // The base method is not called, so the window stays open until the logic calls EndDialog.
    Dispatch(ID_CANCEL, DialogEvent::Clicked);
}

void CQtDialogHost::closeEvent(QCloseEvent* pEvent) {
    // The logic hears of the close first. The base then calls reject() if the dialog is visible,
    // which sends the click of ID_CANCEL, and ignores the event if the dialog is still visible
    // afterwards.
    Dispatch(NO_CONTROL, DialogEvent::Close);
    QDialog::closeEvent(pEvent);
}

void CQtDialogHost::dragEnterEvent(QDragEnterEvent* pEvent) {
    const QList<QUrl> urls = pEvent->mimeData()->urls();
    // all_of is true for an empty list, hence the first test: a drag of plain text is not
    // accepted. One URL that is not local, say a web link among two files, refuses the whole drag.
    if (!urls.isEmpty() && std::ranges::all_of(urls, &QUrl::isLocalFile)) {
        pEvent->acceptProposedAction();
    }
}

void CQtDialogHost::dropEvent(QDropEvent* pEvent) {
    // The list holds the latest drop only, and must be complete before Dispatch, because the event
    // carries no paths and the logic reads them through DroppedFiles().
    m_vecDropped.clear();
    for (const QUrl& url : pEvent->mimeData()->urls()) {
        m_vecDropped.push_back(url.toLocalFile().toStdString());
    }
    pEvent->acceptProposedAction();
    Dispatch(NO_CONTROL, DialogEvent::FilesDropped);
}

// The Delete key of a table is the logic's; the table itself has no use for it.
bool CQtDialogHost::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // Only the key is compared, not its modifiers, so Shift+Delete counts too. Returning true
    // keeps the key press from the table.
    if (pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Delete) {
        Dispatch(pWatched->objectName().toInt(), DialogEvent::DeletePressed);
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}
