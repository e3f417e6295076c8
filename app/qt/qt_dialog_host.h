#pragma once

#include <QDialog>
#include <QFileDialog>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog_host.h"

class CDialogLogic;
class CTableModel;
class QCloseEvent;
class QTableView;

// A QDialog as the window of a dialog's logic: it finds its controls by their IDs, hands their
// clicks and text changes to the logic, and turns Esc and the close box into what a classic
// dialog box makes of them, a close (for a close) and then a click of ID_CANCEL.
class CQtDialogHost : public QDialog, public IDialogHost {
public:
    // The control of that ID, nullptr when there is none.
    QWidget* Control(int nId) const;

    void SetControlText(int nId, const std::string& strText) override;
    std::string ControlText(int nId) const override;
    void CheckControl(int nId, bool bCheck) override;
    bool IsControlChecked(int nId) const override;
    void EnableControl(int nId, bool bEnable) override;
    void FocusControl(int nId) override;
    void AppendStatusText(int nId, const char* pszText) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    std::optional<std::string> BrowseForFile(const char* pszFilter,
                                             const std::string& strStartFolder) override;
    std::optional<std::string> BrowseForSaveFile(const char* pszFilter,
                                                 const std::string& strStartFolder) override;
    void SetIcon(int nIconId) override;
    void SetTableRowCount(int nId, std::size_t uRows) override;
    void RefreshTableRows(int nId, std::size_t uFirst, std::size_t uLast) override;
    std::vector<std::size_t> SelectedTableRows(int nId) const override;
    void SelectTableRows(int nId, std::span<const std::size_t> rows) override;
    // Dialog units here are those of the window's font.
    std::vector<int> TableColumnWidths(int nId) const override;
    void SetTableColumnWidths(int nId, std::span<const int> widths) override;
    CDialogSize WindowSize() const override;
    void SetWindowSize(const CDialogSize& size) override;
    const std::vector<std::string>& DroppedFiles() const override { return m_vecDropped; }
    void EndDialog(int nResult) override;

    // Esc, and the end of a close: a click of ID_CANCEL for the logic.
    void reject() override;

protected:
    CQtDialogHost(QWidget* pParent, Qt::WindowFlags flags);

    // Gives the control its ID as object name and passes its clicks (buttons), text changes
    // (line edits) or selection changes and Delete key (tables) to the logic.
    void AddControl(int nId, QWidget* pWidget);

    // The cell of a table as the logic gives it; an empty one while no logic is attached.
    CTableCell TableCellOf(int nId, std::size_t uRow, std::size_t uColumn) const;
    QTableView* TableOf(int nId) const;

    // The logic that receives the events from now on, until Detach.
    void Attach(CDialogLogic& logic) { m_pLogic = &logic; }
    void Detach() { m_pLogic = nullptr; }

    void Dispatch(int nId, DialogEvent eEvent);

    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CTableModel* TableModelOf(int nId) const;
    std::optional<std::string> RunFileDialog(const char* pszFilter,
                                             const std::string& strStartFolder,
                                             QFileDialog::AcceptMode eMode);

    std::map<int, QWidget*> m_mapControls;
    CDialogLogic* m_pLogic = nullptr;
    bool m_bWaitCursor = false;
    bool m_bSelectingRows = false;
    std::vector<std::string> m_vecDropped;
};
