#pragma once

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "app/dialog_host.h"
#include "app/dialog_template.h"
#include "app/win32/win32_anchor_layout.h"

class CDialogLogic;

// A Win32 dialog box built from a dialog template as the window of a dialog's logic: it hands the
// controls' clicks (BN_CLICKED, also Enter and Esc as ID_OK and ID_CANCEL) and text changes
// (EN_CHANGE) to the logic, and turns the close box into a close and then a click of ID_CANCEL,
// as a classic dialog box does. A table is a report list view that asks for its cells
// (LVN_GETDISPINFO) and draws its progress cells itself (NM_CUSTOMDRAW); dropped files come with
// WM_DROPFILES. A screen reader names a control without a text of its own after the label
// before it in the template, which is also its order among the dialog's windows. The window is
// modeless underneath, so that it can be driven in-process; Run gives it a loop of its own, which
// makes it modal.
class CWin32DialogHost : public IDialogHost {
public:
    // dialog must outlive the host.
    explicit CWin32DialogHost(const CDialogTemplate& dialog);
    virtual ~CWin32DialogHost();
    CWin32DialogHost(const CWin32DialogHost&) = delete;
    CWin32DialogHost& operator=(const CWin32DialogHost&) = delete;

    // Creates the window and its controls, initialises the logic and shows the window; false
    // when the window could not be made.
    bool Create(HWND hParent = nullptr);

    // Creates the window and pumps the thread's messages until the dialog ends; its result, or
    // ID_CANCEL when the window could not be made.
    int Run();

    HWND Window() const { return m_hWnd; }
    HWND Control(int nId) const;

    // ID_OK or ID_CANCEL once the logic ended the dialog.
    std::optional<int> EndResult() const { return m_nResult; }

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
    std::vector<int> TableColumnWidths(int nId) const override;
    void SetTableColumnWidths(int nId, std::span<const int> widths) override;
    CDialogSize WindowSize() const override;
    void SetWindowSize(const CDialogSize& size) override;
    const std::vector<std::string>& DroppedFiles() const override { return m_vecDropped; }
    void EndDialog(int nResult) override;

protected:
    // The logic that receives the events from now on, until Detach.
    void Attach(CDialogLogic& logic) { m_pLogic = &logic; }
    void Detach() { m_pLogic = nullptr; }

    // Called once the controls exist, before the logic initialises.
    virtual void OnControlsCreated() {}

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMessage, WPARAM wParam, LPARAM lParam);
    bool OnMessage(UINT uMessage, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void OnCommand(int nId, int nCode);
    bool OnNotify(NMHDR& header);
    void OnItemChanged(const NMLISTVIEW& change);
    LRESULT OnCustomDraw(const NMLVCUSTOMDRAW& draw) const;
    void OnDropFiles(HDROP hDrop);
    void Dispatch(int nId, DialogEvent eEvent);
    CTableCell TableCellOf(int nId, std::size_t uRow, std::size_t uColumn) const;
    const CControlTemplate* TableTemplate(int nId) const;
    // GetOpenFileNameW or GetSaveFileNameW; dwFlags join the flags that every file dialog has.
    using FileDialogCall = BOOL(WINAPI*)(LPOPENFILENAMEW);
    std::optional<std::string> RunFileDialog(const char* pszFilter,
                                             const std::string& strStartFolder,
                                             FileDialogCall fnRun, DWORD dwFlags) const;
    // The dialog's base units, as its own conversion (MapDialogRect) has them: pixels of four
    // units across and of eight down.
    SIZE BaseUnits() const;

    const CDialogTemplate& m_template;
    std::vector<WORD> m_vecTemplate;
    HWND m_hWnd = nullptr;
    CDialogLogic* m_pLogic = nullptr;
    std::optional<int> m_nResult;
    HCURSOR m_hCursorBeforeWait = nullptr;
    bool m_bWaitCursor = false;
    bool m_bSelectingRows = false;
    CWin32AnchorLayout m_layout;
    std::vector<std::string> m_vecDropped;
};
