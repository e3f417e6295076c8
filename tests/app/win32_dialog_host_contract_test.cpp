#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shlobj.h>

#include <cstring>

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/win32/win32_dialog_host.h"
#include "platform/win32/wide_text.h"
#include "tests/app/dialog_host_contract.h"

// The host contract over the Win32 dialog box of a template; what it shows is read from its
// windows, and the file dialogs are answered from a thread timer, which their own modal loops
// deliver.

namespace {

constexpr UINT FILE_DIALOG_POLL_MS = 20;

std::string ShownTextOf(HWND hWnd) {
    std::wstring strText(static_cast<std::size_t>(GetWindowTextLengthW(hWnd)) + 1, L'\0');
    strText.resize(static_cast<std::size_t>(
        GetWindowTextW(hWnd, strText.data(), static_cast<int>(strText.size()))));
    std::string strShown = Utf8Text(strText.c_str());
    std::erase(strShown, '\r');
    return strShown;
}

// A visible dialog box of this thread owned by hOwner: a file dialog of the window, or the question
// a file dialog asks.
struct CDialogSearch {
    HWND hOwner;
    HWND hFound;
};

BOOL CALLBACK FindOwnedDialog(HWND hWnd, LPARAM lParam) {
    auto& search = *reinterpret_cast<CDialogSearch*>(lParam);
    wchar_t szClass[16] = {};
    GetClassNameW(hWnd, szClass, static_cast<int>(std::size(szClass)));
    if (lstrcmpW(szClass, L"#32770") == 0 && IsWindowVisible(hWnd) &&
        GetWindow(hWnd, GW_OWNER) == search.hOwner) {
        search.hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND DialogOwnedBy(HWND hOwner) {
    CDialogSearch search{hOwner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &FindOwnedDialog, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

void PostClick(HWND hDialog, int nId) {
    PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hDialog, nId)));
}

// The name box: a combo box with an edit box of its own.
void NameInFileDialog(HWND hFileDialog, const std::wstring& strPath) {
    SetDlgItemTextW(hFileDialog, cmb13, strPath.c_str());
}

std::vector<std::string> OfferedFileTypes(HWND hFileDialog) {
    const HWND hTypes = GetDlgItem(hFileDialog, cmb1);
    std::vector<std::string> vecOffered;
    const auto nCount = SendMessageW(hTypes, CB_GETCOUNT, 0, 0);
    for (LRESULT nIndex = 0; nIndex < nCount; ++nIndex) {
        std::wstring strType(
            static_cast<std::size_t>(SendMessageW(hTypes, CB_GETLBTEXTLEN, nIndex, 0)) + 1, L'\0');
        SendMessageW(hTypes, CB_GETLBTEXT, nIndex, reinterpret_cast<LPARAM>(strType.data()));
        vecOffered.push_back(Utf8Text(strType.c_str()));
    }
    return vecOffered;
}

std::string ShownFolder(HWND hFileDialog) {
    std::wstring strFolder(MAX_PATH, L'\0');
    SendMessageW(hFileDialog, CDM_GETFOLDERPATH, MAX_PATH,
                 reinterpret_cast<LPARAM>(strFolder.data()));
    return Utf8Text(strFolder.c_str());
}

// What the next open-file dialog of a window is to be answered with, and what it offered. A
// thread timer's procedure takes no data of its own, hence one answer at a time, found here.
struct CFileDialogAnswer {
    HWND hOwner;
    std::optional<std::string> choice;
    CBrowseRun* pRun;
};
CFileDialogAnswer* g_pAnswer = nullptr;

void CALLBACK AnswerFileDialog(HWND /*hWnd*/, UINT /*uMessage*/, UINT_PTR uTimer,
                               DWORD /*dwTime*/) {
    const HWND hFileDialog = DialogOwnedBy(g_pAnswer->hOwner);
    if (hFileDialog == nullptr) {
        return;
    }
    KillTimer(nullptr, uTimer);
    g_pAnswer->pRun->m_vecOffered = OfferedFileTypes(hFileDialog);
    g_pAnswer->pRun->m_strShownFolder = ShownFolder(hFileDialog);
    if (g_pAnswer->choice) {
        NameInFileDialog(hFileDialog, WideText(g_pAnswer->choice->c_str()));
        PostClick(hFileDialog, IDOK);
    } else {
        PostClick(hFileDialog, IDCANCEL);
    }
}

// The same for the next save dialog, which may ask a question of its own.
struct CSaveAnswer {
    HWND hOwner;
    std::wstring strChoice;
    bool bReplace;
    CSaveRun* pRun;
    HWND hFileDialog = nullptr;
    bool bCancelAfterQuestion = false;
};
CSaveAnswer* g_pSave = nullptr;

// Names the file and saves; answers the question whether to replace it if one comes, and after a
// No cancels the save dialog once the question has gone.
void CALLBACK AnswerSaveDialog(HWND /*hWnd*/, UINT /*uMessage*/, UINT_PTR /*uTimer*/,
                               DWORD /*dwTime*/) {
    CSaveAnswer& answer = *g_pSave;
    if (answer.hFileDialog == nullptr) {
        answer.hFileDialog = DialogOwnedBy(answer.hOwner);
        if (answer.hFileDialog != nullptr) {
            NameInFileDialog(answer.hFileDialog, answer.strChoice);
            PostClick(answer.hFileDialog, IDOK);
        }
        return;
    }
    const HWND hQuestion = DialogOwnedBy(answer.hFileDialog);
    if (hQuestion != nullptr && !answer.pRun->m_bAskedToReplace) {
        answer.pRun->m_bAskedToReplace = true;
        answer.bCancelAfterQuestion = !answer.bReplace;
        PostClick(hQuestion, answer.bReplace ? IDYES : IDNO);
    } else if (hQuestion == nullptr && answer.bCancelAfterQuestion) {
        answer.bCancelAfterQuestion = false;
        PostClick(answer.hFileDialog, IDCANCEL);
    }
}

// A dialog box that the test gives a logic of its own.
class CContractDialog final : public CWin32DialogHost {
public:
    using CWin32DialogHost::Attach;
    using CWin32DialogHost::CWin32DialogHost;
    using CWin32DialogHost::Detach;
};

CControlRect RectInWindow(HWND hWnd, HWND hControl) {
    RECT rect{};
    GetWindowRect(hControl, &rect);
    MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// The drop of a file manager: a DROPFILES header, then the wide paths, each ended by a null
// character, and one more at the end. The window that takes it frees it.
HGLOBAL DropOf(const std::vector<std::string>& vecPaths) {
    std::wstring strPaths;
    for (const std::string& strPath : vecPaths) {
        strPaths += WideText(strPath.c_str());
        strPaths += L'\0';
    }
    strPaths += L'\0';
    const std::size_t uBytes = strPaths.size() * sizeof(wchar_t);
    HGLOBAL hDrop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + uBytes);
    auto* pDrop = static_cast<DROPFILES*>(GlobalLock(hDrop));
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(pDrop) + sizeof(DROPFILES), strPaths.data(), uBytes);
    GlobalUnlock(hDrop);
    return hDrop;
}

class CWin32WindowKit {
public:
    IDialogHost& Open(const CDialogTemplate& dialog) {
        m_pDlg = std::make_unique<CContractDialog>(dialog);
        EXPECT_TRUE(m_pDlg->Create());
        return *m_pDlg;
    }
    void Attach(CDialogLogic& logic) { m_pDlg->Attach(logic); }
    void Detach() { m_pDlg->Detach(); }

    // Read from the list view, which asks the window for each cell it gives.
    std::size_t ShownRowCount(int nId) const {
        return static_cast<std::size_t>(ListView_GetItemCount(m_pDlg->Control(nId)));
    }
    std::string ShownCell(int nId, std::size_t uRow, std::size_t uColumn) const {
        std::wstring strText(256, L'\0');
        LVITEMW item{};
        item.iSubItem = static_cast<int>(uColumn);
        item.pszText = strText.data();
        item.cchTextMax = static_cast<int>(strText.size());
        const auto nLength = SendMessageW(m_pDlg->Control(nId), LVM_GETITEMTEXTW, uRow,
                                          reinterpret_cast<LPARAM>(&item));
        strText.resize(static_cast<std::size_t>(nLength));
        return Utf8Text(strText.c_str());
    }

    void ClickRow(int nId, std::size_t uRow) {
        HWND hList = m_pDlg->Control(nId);
        const int nRow = static_cast<int>(uRow);
        ListView_EnsureVisible(hList, nRow, FALSE);
        RECT rect{};
        ListView_GetItemRect(hList, nRow, &rect, LVIR_LABEL);
        const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageW(hList, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(hList, WM_LBUTTONUP, 0, point);
    }

    void PressDelete(int nId) {
        HWND hList = m_pDlg->Control(nId);
        SetFocus(hList);
        SendMessageW(hList, WM_KEYDOWN, VK_DELETE, 0);
    }

    // As the window's loop hands the key over: to the dialog manager first.
    void PressEnter(int nId) {
        HWND hControl = m_pDlg->Control(nId);
        SetFocus(hControl);
        MSG msg{hControl, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
        IsDialogMessageW(m_pDlg->Window(), &msg);
    }

    void DropFiles(const std::vector<std::string>& vecPaths) {
        SendMessageW(m_pDlg->Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(vecPaths)), 0);
    }

    CControlRect ShownRect(int nId) const {
        return RectInWindow(m_pDlg->Window(), m_pDlg->Control(nId));
    }
    CControlRect ShownClientRect() const {
        RECT rect{};
        GetClientRect(m_pDlg->Window(), &rect);
        return {0, 0, rect.right, rect.bottom};
    }

    std::string ShownText(int nId) const { return ShownTextOf(m_pDlg->Control(nId)); }
    bool IsEnabled(int nId) const { return IsWindowEnabled(m_pDlg->Control(nId)) != FALSE; }
    std::string ShownCaption() const { return ShownTextOf(m_pDlg->Window()); }

    CBrowseRun Browse(const char* pszFilter, const std::string& strStartFolder,
                      const std::optional<std::string>& choice) {
        CBrowseRun run;
        CFileDialogAnswer answer{m_pDlg->Window(), choice, &run};
        g_pAnswer = &answer;
        const UINT_PTR uTimer = SetTimer(nullptr, 0, FILE_DIALOG_POLL_MS, &AnswerFileDialog);
        run.m_result = m_pDlg->BrowseForFile(pszFilter, strStartFolder);
        KillTimer(nullptr, uTimer);
        g_pAnswer = nullptr;
        return run;
    }

    CSaveRun Save(const char* pszFilter, const std::string& strChoice, bool bReplace) {
        CSaveRun run;
        CSaveAnswer answer{m_pDlg->Window(), WideText(strChoice.c_str()), bReplace, &run};
        g_pSave = &answer;
        const UINT_PTR uTimer = SetTimer(nullptr, 0, FILE_DIALOG_POLL_MS, &AnswerSaveDialog);
        run.m_result = m_pDlg->BrowseForSaveFile(pszFilter, {});
        KillTimer(nullptr, uTimer);
        g_pSave = nullptr;
        return run;
    }

private:
    std::unique_ptr<CContractDialog> m_pDlg;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DialogHostContractTest, CWin32WindowKit);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DialogWindowContractTest, CWin32WindowKit);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DialogTableContractTest, CWin32WindowKit);

}  // namespace
