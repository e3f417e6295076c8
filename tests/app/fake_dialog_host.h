#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/dialog_anchor.h"
#include "app/dialog_host.h"
#include "app/dialog_template.h"

class CDialogLogic;

// A window without a toolkit for a dialog's logic: it holds the state of each control of a
// template and acts for the operator the way a dialog box does (a disabled control takes no click,
// an automatic radio button clears the others of its group, a check box toggles). A control that
// the template does not have fails the test with an exception.
class CFakeDialogHost final : public IDialogHost {
public:
    explicit CFakeDialogHost(std::span<const CControlTemplate> controls);
    // A window of the template's size, whose anchored controls follow it when resized.
    explicit CFakeDialogHost(const CDialogTemplate& dialog);

    // Creates nothing more: the logic initialises when the test says so.
    void Attach(CDialogLogic& logic) { m_pLogic = &logic; }
    void Detach() { m_pLogic = nullptr; }

    // The operator's acts.
    void Type(int nId, const std::string& strText);
    void Click(int nId);
    // A command without a control: Enter (ID_OK) or Esc (ID_CANCEL).
    void Command(int nId) { Send(nId, DialogEvent::Clicked); }
    // The close box: the close, then the click of ID_CANCEL that a dialog box makes of it.
    void Close();
    // What the next file dialog, open or save, answers: a path, or nothing for Cancel.
    void AnswerBrowse(std::optional<std::string> path) { m_browseAnswer = std::move(path); }
    // Selects those rows of a table, as clicks with Ctrl held do.
    void SelectRows(int nId, std::vector<std::size_t> vecRows);
    void PressDelete(int nId) { Send(nId, DialogEvent::DeletePressed); }
    // Enter outside an edit box that keeps it: a click of the default push button, nothing while
    // that is disabled, a click of ID_OK in a dialog without one.
    void PressEnter();
    // Files in UTF-8 dragged from a file manager onto the window.
    void DropFiles(std::vector<std::string> vecPaths);

    bool IsEnabled(int nId) const { return m_mapControls.at(nId).m_bEnabled; }
    // A status box's text with its line ends as "\n", as a multi-line box shows it.
    std::string ShownText(int nId) const;
    int FocusId() const { return m_nFocusId; }
    bool IsWaitCursor() const { return m_bWaitCursor; }
    int IconId() const { return m_nIconId; }
    // ID_OK or ID_CANCEL once the dialog has ended.
    std::optional<int> EndResult() const { return m_nEndResult; }
    const std::vector<std::string>& BrowseFilters() const { return m_vecBrowseFilters; }
    const std::vector<std::string>& BrowseFolders() const { return m_vecBrowseFolders; }
    // How many of the file dialogs were save dialogs.
    std::size_t SaveDialogs() const { return m_uSaveDialogs; }
    // What a table shows: its rows, and a cell as the logic gives it.
    std::size_t RowCount(int nId) const { return m_mapControls.at(nId).m_uRows; }
    CTableCell ShownCell(int nId, std::size_t uRow, std::size_t uColumn) const;
    // Where a control stands, in dialog units.
    CControlRect ControlRect(int nId) const;

    // Called after every append to a status box, to see what the operator sees then.
    std::function<void()> fnOnAppend;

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
    void SetIcon(int nIconId) override { m_nIconId = nIconId; }
    void SetTableRowCount(int nId, std::size_t uRows) override;
    void RefreshTableRows(int nId, std::size_t uFirst, std::size_t uLast) override;
    std::vector<std::size_t> SelectedTableRows(int nId) const override;
    void SelectTableRows(int nId, std::span<const std::size_t> rows) override;
    std::vector<int> TableColumnWidths(int nId) const override;
    void SetTableColumnWidths(int nId, std::span<const int> widths) override;
    CDialogSize WindowSize() const override { return m_size; }
    void SetWindowSize(const CDialogSize& size) override;
    const std::vector<std::string>& DroppedFiles() const override { return m_vecDropped; }
    void EndDialog(int nResult) override { m_nEndResult = nResult; }

private:
    struct CControl {
        ControlKind m_eKind;
        int m_nGroup;  // the index of the control that starts its group
        std::string m_strText;
        bool m_bChecked = false;
        bool m_bEnabled = true;
        CControlRect m_templateRect = {};
        std::uint32_t m_uStyle = 0;
        std::size_t m_uRows = 0;
        std::vector<std::size_t> m_vecSelected = {};
        std::vector<int> m_vecColumnWidths = {};
    };

    CControl& Table(int nId);
    const CControl& Table(int nId) const;

    void Send(int nId, DialogEvent eEvent);

    std::map<int, CControl> m_mapControls;
    CDialogLogic* m_pLogic = nullptr;
    std::optional<std::string> m_browseAnswer;
    std::vector<std::string> m_vecBrowseFilters;
    std::vector<std::string> m_vecBrowseFolders;
    std::size_t m_uSaveDialogs = 0;
    int m_nFocusId = NO_CONTROL;
    int m_nIconId = 0;
    bool m_bWaitCursor = false;
    std::optional<int> m_nEndResult;
    CDialogSize m_templateSize = {};
    CDialogSize m_size = {};
    std::vector<std::string> m_vecDropped;
};
