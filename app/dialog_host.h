#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What a control of a dialog tells the dialog's logic.
enum class DialogEvent : std::uint8_t {
    Clicked,  // a push button, radio button or check box was pressed (BN_CLICKED)
    Changed,  // the text of an edit box changed, typed or set (EN_CHANGE)
    Close,    // the close box, Alt+F4 or the system menu's Close (WM_CLOSE), from NO_CONTROL
    SelectionChanged,  // the operator changed the rows selected in a table
    DeletePressed,     // the Delete key in a table
    FilesDropped,      // files dropped on a dialog that takes them, from NO_CONTROL
};

// A cell of a table as the logic gives it: its text, and in a progress column how far the bar
// reaches, in per mille of the cell's width (none draws no bar).
struct CTableCell {
    std::string m_strText;
    std::optional<int> m_nPerMille;
};

// The inside of a window, without its frame and caption, in dialog units.
struct CDialogSize {
    int m_nWidth;
    int m_nHeight;
    bool operator==(const CDialogSize&) const = default;
};

// The sender of an event of the window itself rather than of one of its controls.
inline constexpr int NO_CONTROL = 0;

// The window that a dialog's logic runs in, as a toolkit provides it. The logic reaches every
// control by its ID; the window hands each event of a control to the logic (CDialogLogic::
// OnDialogEvent) and runs everything on its own thread. The names keep clear of those that a
// Windows header defines as macros (SetDlgItemText and its kind), so that a Win32 window can
// implement them.
class IDialogHost {
public:
    // The text of an edit box or a static text. Text goes both ways in UTF-8, as every text of
    // the program is (templates, strings, paths), and comes back byte for byte as it was set; a
    // multi-line edit box keeps its "\r\n" line ends.
    virtual void SetControlText(int nId, const std::string& strText) = 0;
    virtual std::string ControlText(int nId) const = 0;

    // A radio button or a check box. Automatic radio buttons exclude each other within their
    // group by themselves; this sets one button only.
    virtual void CheckControl(int nId, bool bCheck) = 0;
    virtual bool IsControlChecked(int nId) const = 0;

    virtual void EnableControl(int nId, bool bEnable) = 0;
    virtual void FocusControl(int nId) = 0;

    // Appends pszText, in UTF-8 and with its own "\r\n" line ends, at the end of the multi-line
    // edit box nId wherever its caret stands and whatever is selected in it, then scrolls the box
    // one line further down. ControlText reads the whole text back.
    virtual void AppendStatusText(int nId, const char* pszText) = 0;

    // Between the two, work runs on the window's thread without coming back to its event loop:
    // the wait cursor shows, and each append to a status box is painted at once.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Runs the modal open-file dialog with pszFilter ("description|pattern|" for each entry, as
    // ParseBrowseFilter reads it), showing the folder strStartFolder (UTF-8) first, or the
    // toolkit's own choice when that is empty. A typed name of a file that does not exist is
    // accepted. The full path of the chosen file in UTF-8, or nothing when the operator cancelled.
    virtual std::optional<std::string> BrowseForFile(const char* pszFilter,
                                                     const std::string& strStartFolder) = 0;
    // Runs the modal save-file dialog for a file to be written, as BrowseForFile runs the open-file
    // dialog. The name of a file that exists is taken only once the operator has agreed there to
    // replace it.
    virtual std::optional<std::string> BrowseForSaveFile(const char* pszFilter,
                                                         const std::string& strStartFolder) = 0;

    // The window's icon, big and small, from the icon resource nIconId.
    virtual void SetIcon(int nIconId) = 0;

    // A table holds no data of its own: it shows uRows rows and asks the logic for a cell
    // (CDialogLogic::TableCell) whenever it draws or reads one, so that a long table costs only
    // what is on the screen. A new count clears the selection.
    virtual void SetTableRowCount(int nId, std::size_t uRows) = 0;
    // The cells of rows uFirst to uLast, both included, have changed and are drawn again.
    virtual void RefreshTableRows(int nId, std::size_t uFirst, std::size_t uLast) = 0;

    // The selected rows in ascending order. Setting them sends no SelectionChanged: that event
    // tells the logic of the operator's choice only.
    virtual std::vector<std::size_t> SelectedTableRows(int nId) const = 0;
    virtual void SelectTableRows(int nId, std::span<const std::size_t> rows) = 0;

    // The widths of a table's columns in their order, in dialog units, so that what the window
    // remembers fits any font and resolution.
    virtual std::vector<int> TableColumnWidths(int nId) const = 0;
    virtual void SetTableColumnWidths(int nId, std::span<const int> widths) = 0;

    // The size of the inside of the window; a resizable dialog (DIALOG_RESIZABLE) takes no less
    // than its template's size, and its anchored controls follow.
    virtual CDialogSize WindowSize() const = 0;
    virtual void SetWindowSize(const CDialogSize& size) = 0;

    // The full paths, in UTF-8, of the files of the last drop on the window (FilesDropped).
    virtual const std::vector<std::string>& DroppedFiles() const = 0;

    // Ends the dialog with ID_OK or ID_CANCEL: the window goes away, the logic stays.
    virtual void EndDialog(int nResult) = 0;

protected:
    ~IDialogHost() = default;
};
