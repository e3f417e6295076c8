#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a control of a dialog tells the dialog's logic.
enum class DialogEvent : std::uint8_t {
    Clicked,  // a push button, radio button or check box was pressed (BN_CLICKED)
    Changed,  // the text of an edit box changed, typed or set (EN_CHANGE)
    Close,    // the close box, Alt+F4 or the system menu's Close (WM_CLOSE), from NO_CONTROL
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
    // ParseBrowseFilter reads it). A typed name of a file that does not exist is accepted. The
    // full path of the chosen file in UTF-8, or nothing when the operator cancelled.
    virtual std::optional<std::string> BrowseForFile(const char* pszFilter) = 0;

    // The window's icon, big and small, from the icon resource nIconId.
    virtual void SetIcon(int nIconId) = 0;

    // Ends the dialog with ID_OK or ID_CANCEL: the window goes away, the logic stays.
    virtual void EndDialog(int nResult) = 0;

protected:
    ~IDialogHost() = default;
};
