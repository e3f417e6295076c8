#include <windows.h>

#include <dlgs.h>

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/win32/win32_dialog_host.h"
#include "platform/win32/wide_text.h"
#include "tests/app/dialog_host_contract.h"

// The host contract over the Win32 dialog box of a template; what it shows is read from its
// windows, and the open-file dialog is answered from a thread timer, which its own modal loop
// delivers.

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

// What the next open-file dialog of a window is to be answered with, and what it offered. A
// thread timer's procedure takes no data of its own, hence one answer at a time, found here.
struct CFileDialogAnswer {
    HWND hOwner;
    std::optional<std::string> choice;
    CBrowseRun* pRun;
};
CFileDialogAnswer* g_pAnswer = nullptr;

BOOL CALLBACK FindOwnedDialog(HWND hWnd, LPARAM lParam) {
    wchar_t szClass[16] = {};
    GetClassNameW(hWnd, szClass, static_cast<int>(std::size(szClass)));
    if (lstrcmpW(szClass, L"#32770") == 0 && IsWindowVisible(hWnd) &&
        GetWindow(hWnd, GW_OWNER) == g_pAnswer->hOwner) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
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

void CALLBACK AnswerFileDialog(HWND /*hWnd*/, UINT /*uMessage*/, UINT_PTR uTimer,
                               DWORD /*dwTime*/) {
    HWND hFileDialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindOwnedDialog,
                      reinterpret_cast<LPARAM>(&hFileDialog));
    if (hFileDialog == nullptr) {
        return;
    }
    KillTimer(nullptr, uTimer);
    g_pAnswer->pRun->m_vecOffered = OfferedFileTypes(hFileDialog);
    if (g_pAnswer->choice) {
        // The name box: a combo box with an edit box of its own.
        SetDlgItemTextW(hFileDialog, cmb13, WideText(g_pAnswer->choice->c_str()).c_str());
        SendMessageW(hFileDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hFileDialog, IDOK)));
    } else {
        SendMessageW(hFileDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hFileDialog, IDCANCEL)));
    }
}

class CWin32WindowKit {
public:
    IDialogHost& Open(const CDialogTemplate& dialog) {
        m_pDlg = std::make_unique<CWin32DialogHost>(dialog);
        EXPECT_TRUE(m_pDlg->Create());
        return *m_pDlg;
    }

    std::string ShownText(int nId) const { return ShownTextOf(m_pDlg->Control(nId)); }
    bool IsEnabled(int nId) const { return IsWindowEnabled(m_pDlg->Control(nId)) != FALSE; }
    std::string ShownCaption() const { return ShownTextOf(m_pDlg->Window()); }

    CBrowseRun Browse(const char* pszFilter, const std::optional<std::string>& choice) {
        CBrowseRun run;
        CFileDialogAnswer answer{m_pDlg->Window(), choice, &run};
        g_pAnswer = &answer;
        const UINT_PTR uTimer = SetTimer(nullptr, 0, FILE_DIALOG_POLL_MS, &AnswerFileDialog);
        run.m_result = m_pDlg->BrowseForFile(pszFilter);
        KillTimer(nullptr, uTimer);
        g_pAnswer = nullptr;
        return run;
    }

private:
    std::unique_ptr<CWin32DialogHost> m_pDlg;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DialogHostContractTest, CWin32WindowKit);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DialogWindowContractTest, CWin32WindowKit);

}  // namespace
