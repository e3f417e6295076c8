/*
 * Makes a Win32 dialog box from a template and stands between the window and the logic attached to
 * it. Create builds the window; DialogProc then finds the host through the window's user data and
 * passes messages to OnMessage, where commands, notices and drops become events that Dispatch
 * hands to the logic. The logic answers through the control and table methods, which look controls
 * up by ID and so need a created window. Run adds a message loop that lasts until EndDialog stores
 * a result in m_nResult.
 */
#include "app/win32/win32_dialog_host.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <iterator>

#include "app/browse_filter.h"
#include "app/dialog_logic.h"
#include "app/resource.h"
#include "app/win32/dialog_template_image.h"
#include "app/win32/win32_table.h"
#include "platform/win32/wide_text.h"

namespace {

constexpr int HORIZONTAL_UNITS_PER_BASE = 4;
constexpr int VERTICAL_UNITS_PER_BASE = 8;

// Enough for any path a file dialog can return.
constexpr DWORD BROWSE_PATH_CAPACITY = 32768;

// The buffer has room for the terminator, which the resize drops again: a text of 5 characters
// gets a buffer of 6 and ends with size 5. The reported length may exceed the real one, so the
// copied count decides.
std::wstring WindowText(HWND hWnd) {
    std::wstring strText(static_cast<std::size_t>(GetWindowTextLengthW(hWnd)) + 1, L'\0');
    const int nCopied = GetWindowTextW(hWnd, strText.data(), static_cast<int>(strText.size()));
    strText.resize(static_cast<std::size_t>(nCopied));
    return strText;
}

// A file dialog's filter: description and pattern of each entry, each ended by a null
// character, and one more at the end.
std::wstring FileDialogFilter(const char* pszFilter) {
    std::wstring strFilter;
    for (const CBrowseFilterEntry& entry : ParseBrowseFilter(pszFilter)) {
        strFilter += WideText(entry.m_strDescription.c_str());
        strFilter += L'\0';
        strFilter += WideText(entry.m_strPattern.c_str());
        strFilter += L'\0';
    }
    strFilter += L'\0';
    return strFilter;
}

// A class name too long for the buffer is cut to 15 characters, which still cannot equal the short
// name compared here.
bool IsEditBox(HWND hWnd) {
    wchar_t szClass[16] = {};
    GetClassNameW(hWnd, szClass, static_cast<int>(std::size(szClass)));
    return lstrcmpiW(szClass, L"Edit") == 0;
}

// LR_SHARED leaves the icon with the system, so no caller destroys it.
HICON LoadIconOfSize(int nIconId, int nWidthMetric, int nHeightMetric) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nIconId),
                                         IMAGE_ICON, GetSystemMetrics(nWidthMetric),
                                         GetSystemMetrics(nHeightMetric), LR_SHARED));
}

std::vector<std::string> DroppedPaths(HDROP hDrop) {
    std::vector<std::string> vecPaths;
    // The index 0xFFFFFFFF asks for the number of files instead of a path.
    const UINT uCount = DragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT uFile = 0; uFile < uCount; ++uFile) {
        std::wstring strPath(DragQueryFileW(hDrop, uFile, nullptr, 0) + 1, L'\0');
        strPath.resize(
            DragQueryFileW(hDrop, uFile, strPath.data(), static_cast<UINT>(strPath.size())));
        vecPaths.push_back(Utf8Text(strPath.c_str()));
    }
    return vecPaths;
}

// A dialog procedure's return value mostly tells whether the message was handled; the message's
// own result goes through DWLP_MSGRESULT. Set it just before returning TRUE, as a message handled
// in between could overwrite it.
void SetMessageResult(HWND hDlg, LRESULT nResult) {
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, nResult);
}

}  // namespace

CWin32DialogHost::CWin32DialogHost(const CDialogTemplate& dialog)
    : m_template(dialog), m_vecTemplate(DialogTemplateImage(dialog)) {}

// DestroyWindow sends messages that still arrive at OnMessage, so the derived classes call Detach
// in their destructors, before this one runs.
CWin32DialogHost::~CWin32DialogHost() {
    if (m_hWnd != nullptr) {
        DestroyWindow(m_hWnd);
    }
}

bool CWin32DialogHost::Create(HWND hParent) {
    // Registers the list view's class; a template with a table could not be created without it.
    const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // Cleared before the window is made, because WM_INITDIALOG runs the logic inside the creation
    // call and a result set there must survive.
    m_nResult.reset();
    m_hWnd = CreateDialogIndirectParamW(
        GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(m_vecTemplate.data()), hParent,
        &CWin32DialogHost::DialogProc, reinterpret_cast<LPARAM>(this));
    if (m_hWnd == nullptr) {
        return false;
    }
    ShowWindow(m_hWnd, SW_SHOW);
    return true;
}

// Returns what EndDialog was given, or ID_CANCEL when the window could not be created or the loop
// ended without a result. The result is checked before each wait, so a handler that ends the
// dialog stops the loop without a further message.
int CWin32DialogHost::Run() {
    if (!Create()) {
        return ID_CANCEL;
    }
    MSG msg;
    while (!m_nResult && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Handles Tab, the arrow keys, Enter and Escape for the dialog; a message it has taken
        // must not be dispatched again.
        if (!IsDialogMessageW(m_hWnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return m_nResult.value_or(ID_CANCEL);
}

HWND CWin32DialogHost::Control(int nId) const {
    return GetDlgItem(m_hWnd, nId);
}

INT_PTR CALLBACK CWin32DialogHost::DialogProc(HWND hWnd, UINT uMessage, WPARAM wParam,
                                              LPARAM lParam) {
    if (uMessage == WM_INITDIALOG) {
        auto* pHost = reinterpret_cast<CWin32DialogHost*>(lParam);
        SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
        // Set here already, since the initialisation looks up controls before
        // CreateDialogIndirectParamW has returned the handle.
        pHost->m_hWnd = hWnd;
        pHost->OnInitDialog();
        return TRUE;
    }
    // Some messages, WM_SETFONT among them, come before WM_INITDIALOG has stored the host; they
    // find null and get the default handling.
    auto* pHost = reinterpret_cast<CWin32DialogHost*>(GetWindowLongPtrW(hWnd, DWLP_USER));
    return pHost != nullptr && pHost->OnMessage(uMessage, wParam, lParam) ? TRUE : FALSE;
}

// The status boxes grow for as long as the window lives: an edit box's default limit of some
// thirty thousand characters would cut a long session's reports off.
void CWin32DialogHost::OnInitDialog() {
    for (HWND hChild = GetWindow(m_hWnd, GW_CHILD); hChild != nullptr;
         hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        if (IsEditBox(hChild)) {
            // Zero asks for the largest limit the control supports.
            SendMessageW(hChild, EM_SETLIMITTEXT, 0, 0);
        }
    }
    for (const CControlTemplate& control : m_template.m_controls) {
        if (control.m_eKind == ControlKind::Table) {
            SetUpTableColumns(m_hWnd, Control(control.m_nId), control.m_columns);
        }
    }
    // Taken after the controls exist and before the logic starts, so that a window size set by the
    // logic already moves the anchored controls. The logic comes last because it may use
    // everything prepared above.
    m_layout = CWin32AnchorLayout(m_hWnd, m_template);
    OnControlsCreated();
    if (m_pLogic != nullptr) {
        m_pLogic->OnInitDialog();
    }
}

bool CWin32DialogHost::OnMessage(UINT uMessage, WPARAM wParam, LPARAM lParam) {
    if (uMessage == WM_COMMAND) {
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return true;
    }
    if (uMessage == WM_NOTIFY) {
        return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
    }
    if (uMessage == WM_DROPFILES) {
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return true;
    }
    // A minimised window reports an inside of 0 by 0, to which the anchored controls must not be
    // fitted. False leaves the message to the default handling as well.
    if (uMessage == WM_SIZE && wParam != SIZE_MINIMIZED) {
        m_layout.Apply(LOWORD(lParam), HIWORD(lParam));
        return false;
    }
    if (uMessage == WM_GETMINMAXINFO && (m_template.m_uStyle & DIALOG_RESIZABLE) != 0) {
        const SIZE sizeMinimum = m_layout.MinimumWindowSize();
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {sizeMinimum.cx, sizeMinimum.cy};
        return true;
    }
    // The logic first hears that the window is being closed, then gets the same event as a click
    // on Cancel. Nothing here destroys the window.
    if (uMessage == WM_CLOSE) {
        Dispatch(NO_CONTROL, DialogEvent::Close);
        Dispatch(ID_CANCEL, DialogEvent::Clicked);
        return true;
    }
    return false;
}

// Enter and Escape arrive here as well, as the IDs of OK and Cancel with code 0, which equals
// BN_CLICKED.
void CWin32DialogHost::OnCommand(int nId, int nCode) {
    if (nCode == BN_CLICKED) {
        Dispatch(nId, DialogEvent::Clicked);
    } else if (nCode == EN_CHANGE) {
        Dispatch(nId, DialogEvent::Changed);
    }
}

bool CWin32DialogHost::OnNotify(NMHDR& header) {
    const int nId = static_cast<int>(header.idFrom);
    switch (header.code) {
        // The list stores no texts of its own and asks for each cell when it needs it, so the
        // logic must be able to answer for the rows it has announced.
        case LVN_GETDISPINFOW: {
            auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
            FillCellText(info, TableCellOf(nId, static_cast<std::size_t>(info.item.iItem),
                                           static_cast<std::size_t>(info.item.iSubItem)));
            return true;
        }
        case LVN_ITEMCHANGED:
            OnItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
            return true;
        // A list with LVS_OWNERDATA reports a whole range of rows changed at once, as by a click
        // with Shift, in this one notice instead of one per row.
        case LVN_ODSTATECHANGED:
            if (!m_bSelectingRows) {
                Dispatch(nId, DialogEvent::SelectionChanged);
            }
            return true;
        case LVN_KEYDOWN:
            if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE) {
                Dispatch(nId, DialogEvent::DeletePressed);
            }
            return true;
        case NM_CUSTOMDRAW:
            // Themed buttons send this notice too, with a smaller structure, so the ID must be a
            // table's before the header is read as NMLVCUSTOMDRAW.
            if (TableTemplate(nId) == nullptr) {
                return false;
            }
            SetMessageResult(m_hWnd, OnCustomDraw(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
            return true;
        default:
            return false;
    }
}

// A click that moves the selection changes two rows, one notice each; each reaches the logic,
// which reads the selection as it stands.
void CWin32DialogHost::OnItemChanged(const NMLISTVIEW& change) {
    // The exclusive or leaves the bits that differ: from focused (1) to focused and selected (3)
    // gives 2, LVIS_SELECTED, and counts. From 0 to focused (1) gives 1 and does not.
    const bool bSelectionChanged = (change.uChanged & LVIF_STATE) != 0 &&
                                   ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) != 0;
    if (bSelectionChanged && !m_bSelectingRows) {
        Dispatch(static_cast<int>(change.hdr.idFrom), DialogEvent::SelectionChanged);
    }
}

// Asks to see each cell before it is drawn, and draws those of a progress column that have a bar.
LRESULT CWin32DialogHost::OnCustomDraw(const NMLVCUSTOMDRAW& draw) const {
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        return CDRF_NOTIFYITEMDRAW;
    }
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        return CDRF_NOTIFYSUBITEMDRAW;
    }
    if (draw.nmcd.dwDrawStage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        return CDRF_DODEFAULT;
    }
    const int nId = static_cast<int>(draw.nmcd.hdr.idFrom);
    const auto uColumn = static_cast<std::size_t>(draw.iSubItem);
    // OnNotify has already made sure that the ID is a table's, so the template is not null here.
    if (!TableTemplate(nId)->m_columns[uColumn].m_bProgress) {
        return CDRF_DODEFAULT;
    }
    const CTableCell cell = TableCellOf(nId, draw.nmcd.dwItemSpec, uColumn);
    // Without a value for the bar the list draws the cell as ordinary text.
    if (!cell.m_nPerMille) {
        return CDRF_DODEFAULT;
    }
    DrawProgressCell(draw, cell);
    return CDRF_SKIPDEFAULT;
}

// The paths are copied out first, as DragFinish frees the drop's memory, and stored before the
// event so that they are there when the logic handles it. Each drop replaces the paths of the one
// before.
void CWin32DialogHost::OnDropFiles(HDROP hDrop) {
    m_vecDropped = DroppedPaths(hDrop);
    DragFinish(hDrop);
    Dispatch(NO_CONTROL, DialogEvent::FilesDropped);
}

// The list may ask for cells while no logic is attached; it then gets an empty one.
CTableCell CWin32DialogHost::TableCellOf(int nId, std::size_t uRow, std::size_t uColumn) const {
    return m_pLogic != nullptr ? m_pLogic->TableCell(nId, uRow, uColumn) : CTableCell{};
}

// Null for an ID that is not in the template or belongs to another kind of control.
const CControlTemplate* CWin32DialogHost::TableTemplate(int nId) const {
    for (const CControlTemplate& control : m_template.m_controls) {
        if (control.m_nId == nId && control.m_eKind == ControlKind::Table) {
            return &control;
        }
    }
    return nullptr;
}

// The dialog's own conversion follows its font and the monitor's resolution.
SIZE CWin32DialogHost::BaseUnits() const {
    // 4 by 8 dialog units are one base unit, so the mapped corner is its size in pixels, for
    // example 6 by 13.
    RECT rect = {0, 0, HORIZONTAL_UNITS_PER_BASE, VERTICAL_UNITS_PER_BASE};
    MapDialogRect(m_hWnd, &rect);
    return {rect.right, rect.bottom};
}

void CWin32DialogHost::Dispatch(int nId, DialogEvent eEvent) {
    if (m_pLogic != nullptr) {
        m_pLogic->OnDialogEvent(nId, eEvent);
    }
}

void CWin32DialogHost::SetControlText(int nId, const std::string& strText) {
    SetWindowTextW(Control(nId), WideText(strText.c_str()).c_str());
}

std::string CWin32DialogHost::ControlText(int nId) const {
    return Utf8Text(WindowText(Control(nId)).c_str());
}

void CWin32DialogHost::CheckControl(int nId, bool bCheck) {
    SendMessageW(Control(nId), BM_SETCHECK, bCheck ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool CWin32DialogHost::IsControlChecked(int nId) const {
    return SendMessageW(Control(nId), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CWin32DialogHost::EnableControl(int nId, bool bEnable) {
    EnableWindow(Control(nId), bEnable ? TRUE : FALSE);
}

void CWin32DialogHost::FocusControl(int nId) {
    // Unlike SetFocus, this message also moves the default button's frame. TRUE says that the
    // first parameter is a window handle.
    SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(nId)), TRUE);
}

// The selection goes to the end first: a click into the box while a transfer runs must not
// splice later reports into earlier ones.
void CWin32DialogHost::AppendStatusText(int nId, const char* pszText) {
    HWND hBox = Control(nId);
    const int nLength = GetWindowTextLengthW(hBox);
    SendMessageW(hBox, EM_SETSEL, static_cast<WPARAM>(nLength), nLength);
    SendMessageW(hBox, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(WideText(pszText).c_str()));
    SendMessageW(hBox, EM_LINESCROLL, 0, 1);
    // During a wait the handler keeps the message loop from running, so the new text is painted at
    // once instead of after the work.
    if (m_bWaitCursor) {
        UpdateWindow(hBox);
    }
}

// Must be paired with EndWaitCursor and not nested: a second call would save the wait cursor as
// the one to restore.
void CWin32DialogHost::BeginWaitCursor() {
    m_hCursorBeforeWait = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_bWaitCursor = true;
}

void CWin32DialogHost::EndWaitCursor() {
    m_bWaitCursor = false;
    SetCursor(m_hCursorBeforeWait);
}

std::optional<std::string> CWin32DialogHost::BrowseForFile(const char* pszFilter,
                                                           const std::string& strStartFolder) {
    return RunFileDialog(pszFilter, strStartFolder, &GetOpenFileNameW, 0);
}

std::optional<std::string> CWin32DialogHost::BrowseForSaveFile(const char* pszFilter,
                                                               const std::string& strStartFolder) {
    return RunFileDialog(pszFilter, strStartFolder, &GetSaveFileNameW, OFN_OVERWRITEPROMPT);
}

// The strings are locals because ofn holds bare pointers into them until the dialog returns. The
// path buffer starts with a null character, so no file name is proposed. Cancelling and a failure
// of the dialog both return nothing.
std::optional<std::string> CWin32DialogHost::RunFileDialog(const char* pszFilter,
                                                           const std::string& strStartFolder,
                                                           FileDialogCall fnRun,
                                                           DWORD dwFlags) const {
    const std::wstring strFilter = FileDialogFilter(pszFilter);
    const std::wstring strFolder = WideText(strStartFolder.c_str());
    std::wstring strPath(BROWSE_PATH_CAPACITY, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = strFilter.c_str();
    // Filter entries are counted from 1.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = strPath.data();
    ofn.nMaxFile = BROWSE_PATH_CAPACITY;
    ofn.lpstrInitialDir = strFolder.empty() ? nullptr : strFolder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | dwFlags;
    if (!fnRun(&ofn)) {
        return std::nullopt;
    }
    // The string keeps its full capacity as its size; c_str() makes the conversion end at the
    // path's terminator.
    return Utf8Text(strPath.c_str());
}

void CWin32DialogHost::SetIcon(int nIconId) {
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadIconOfSize(nIconId, SM_CXICON, SM_CYICON)));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconOfSize(nIconId, SM_CXSMICON, SM_CYSMICON)));
}

// The list keeps its selection by row number, which could mark other rows once the contents
// change, so the selection is cleared. The notices come while these calls run and m_bSelectingRows
// holds them back: the logic hears nothing of the cleared selection.
void CWin32DialogHost::SetTableRowCount(int nId, std::size_t uRows) {
    HWND hList = Control(nId);
    m_bSelectingRows = true;
    ListView_SetItemCountEx(hList, static_cast<int>(uRows), 0);
    // The index -1 applies the change to all rows.
    ListView_SetItemState(hList, -1, 0, LVIS_SELECTED);
    m_bSelectingRows = false;
}

// Both ends are included. The list asks for the cells again when it repaints them.
void CWin32DialogHost::RefreshTableRows(int nId, std::size_t uFirst, std::size_t uLast) {
    ListView_RedrawItems(Control(nId), static_cast<int>(uFirst), static_cast<int>(uLast));
}

std::vector<std::size_t> CWin32DialogHost::SelectedTableRows(int nId) const {
    return SelectedRows(Control(nId));
}

// Sends the logic no SelectionChanged, so a selection it sets itself does not come back to it as
// the operator's.
void CWin32DialogHost::SelectTableRows(int nId, std::span<const std::size_t> rows) {
    m_bSelectingRows = true;
    SelectRows(Control(nId), rows);
    m_bSelectingRows = false;
}

// Widths are returned in dialog units, which keep their meaning across fonts and resolutions: with
// a base unit 6 pixels wide, 90 pixels give 90 * 4 / 6 = 60. SetTableColumnWidths reverses this.
std::vector<int> CWin32DialogHost::TableColumnWidths(int nId) const {
    HWND hList = Control(nId);
    const SIZE base = BaseUnits();
    std::vector<int> vecWidths;
    const int nColumns = Header_GetItemCount(ListView_GetHeader(hList));
    for (int nColumn = 0; nColumn < nColumns; ++nColumn) {
        vecWidths.push_back(
            MulDiv(ListView_GetColumnWidth(hList, nColumn), HORIZONTAL_UNITS_PER_BASE, base.cx));
    }
    return vecWidths;
}

void CWin32DialogHost::SetTableColumnWidths(int nId, std::span<const int> widths) {
    HWND hList = Control(nId);
    const SIZE base = BaseUnits();
    for (std::size_t uColumn = 0; uColumn < widths.size(); ++uColumn) {
        ListView_SetColumnWidth(hList, static_cast<int>(uColumn),
                                MulDiv(widths[uColumn], base.cx, HORIZONTAL_UNITS_PER_BASE));
    }
}

// The size of the inside, without the frame, in dialog units. MapDialogRect converts only towards
// pixels, so the way back goes through BaseUnits: with a base of 6 by 13, 600 by 390 pixels give
// 400 by 240.
CDialogSize CWin32DialogHost::WindowSize() const {
    RECT rect{};
    GetClientRect(m_hWnd, &rect);
    const SIZE base = BaseUnits();
    return {MulDiv(rect.right, HORIZONTAL_UNITS_PER_BASE, base.cx),
            MulDiv(rect.bottom, VERTICAL_UNITS_PER_BASE, base.cy)};
}

void CWin32DialogHost::SetWindowSize(const CDialogSize& size) {
    RECT rect = {0, 0, size.m_nWidth, size.m_nHeight};
    MapDialogRect(m_hWnd, &rect);
    // Adds the frame around the inside, which moves the left and top edges below zero; the
    // window's size is therefore the difference of the edges.
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)));
    SetWindowPos(m_hWnd, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window only hides: the logic, which may still be inside one of its handlers, stays, and
// the window goes with the host.
void CWin32DialogHost::EndDialog(int nResult) {
    // Run's loop sees the result once the current handler has returned.
    m_nResult = nResult;
    ShowWindow(m_hWnd, SW_HIDE);
}
