#include "app/win32/win32_dialog_host.h"

#include <commdlg.h>

#include <iterator>

#include "app/browse_filter.h"
#include "app/dialog_logic.h"
#include "app/resource.h"
#include "app/win32/dialog_template_image.h"
#include "platform/win32/wide_text.h"

namespace {

// Enough for any path the open-file dialog can return.
constexpr DWORD BROWSE_PATH_CAPACITY = 32768;

std::wstring WindowText(HWND hWnd) {
    std::wstring strText(static_cast<std::size_t>(GetWindowTextLengthW(hWnd)) + 1, L'\0');
    const int nCopied = GetWindowTextW(hWnd, strText.data(), static_cast<int>(strText.size()));
    strText.resize(static_cast<std::size_t>(nCopied));
    return strText;
}

// The open-file dialog's filter: description and pattern of each entry, each ended by a null
// character, and one more at the end.
std::wstring OpenFileFilter(const char* pszFilter) {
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

bool IsEditBox(HWND hWnd) {
    wchar_t szClass[16] = {};
    GetClassNameW(hWnd, szClass, static_cast<int>(std::size(szClass)));
    return lstrcmpiW(szClass, L"Edit") == 0;
}

HICON LoadIconOfSize(int nIconId, int nWidthMetric, int nHeightMetric) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nIconId),
                                         IMAGE_ICON, GetSystemMetrics(nWidthMetric),
                                         GetSystemMetrics(nHeightMetric), LR_SHARED));
}

}  // namespace

CWin32DialogHost::CWin32DialogHost(const CDialogTemplate& dialog)
    : m_vecTemplate(DialogTemplateImage(dialog)) {}

CWin32DialogHost::~CWin32DialogHost() {
    if (m_hWnd != nullptr) {
        DestroyWindow(m_hWnd);
    }
}

bool CWin32DialogHost::Create(HWND hParent) {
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

int CWin32DialogHost::Run() {
    if (!Create()) {
        return ID_CANCEL;
    }
    MSG msg;
    while (!m_nResult && GetMessageW(&msg, nullptr, 0, 0) > 0) {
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
        pHost->m_hWnd = hWnd;
        pHost->OnInitDialog();
        return TRUE;
    }
    auto* pHost = reinterpret_cast<CWin32DialogHost*>(GetWindowLongPtrW(hWnd, DWLP_USER));
    return pHost != nullptr && pHost->OnMessage(uMessage, wParam) ? TRUE : FALSE;
}

// The status boxes grow for as long as the window lives: an edit box's default limit of some
// thirty thousand characters would cut a long session's reports off.
void CWin32DialogHost::OnInitDialog() {
    for (HWND hChild = GetWindow(m_hWnd, GW_CHILD); hChild != nullptr;
         hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        if (IsEditBox(hChild)) {
            SendMessageW(hChild, EM_SETLIMITTEXT, 0, 0);
        }
    }
    OnControlsCreated();
    if (m_pLogic != nullptr) {
        m_pLogic->OnInitDialog();
    }
}

bool CWin32DialogHost::OnMessage(UINT uMessage, WPARAM wParam) {
    if (uMessage == WM_COMMAND) {
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return true;
    }
    if (uMessage == WM_CLOSE) {
        Dispatch(NO_CONTROL, DialogEvent::Close);
        Dispatch(ID_CANCEL, DialogEvent::Clicked);
        return true;
    }
    return false;
}

void CWin32DialogHost::OnCommand(int nId, int nCode) {
    if (nCode == BN_CLICKED) {
        Dispatch(nId, DialogEvent::Clicked);
    } else if (nCode == EN_CHANGE) {
        Dispatch(nId, DialogEvent::Changed);
    }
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
    if (m_bWaitCursor) {
        UpdateWindow(hBox);
    }
}

void CWin32DialogHost::BeginWaitCursor() {
    m_hCursorBeforeWait = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_bWaitCursor = true;
}

void CWin32DialogHost::EndWaitCursor() {
    m_bWaitCursor = false;
    SetCursor(m_hCursorBeforeWait);
}

std::optional<std::string> CWin32DialogHost::BrowseForFile(const char* pszFilter) {
    const std::wstring strFilter = OpenFileFilter(pszFilter);
    std::wstring strPath(BROWSE_PATH_CAPACITY, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = strFilter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = strPath.data();
    ofn.nMaxFile = BROWSE_PATH_CAPACITY;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&ofn)) {
        return std::nullopt;
    }
    return Utf8Text(strPath.c_str());
}

void CWin32DialogHost::SetIcon(int nIconId) {
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadIconOfSize(nIconId, SM_CXICON, SM_CYICON)));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconOfSize(nIconId, SM_CXSMICON, SM_CYSMICON)));
}

// The window only hides: the logic, which may still be inside one of its handlers, stays, and
// the window goes with the host.
void CWin32DialogHost::EndDialog(int nResult) {
    m_nResult = nResult;
    ShowWindow(m_hWnd, SW_HIDE);
}
