#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/resource.h"
#include "app/upgrade_dlg.h"
#include "app/win32/dialog_template_image.h"
#include "app/win32/win32_address_dlg.h"
#include "app/win32/win32_dialog.h"
#include "platform/win32/wide_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

// The Win32 dialog boxes in this process, driven as the system drives them: BM_CLICK on buttons,
// the edit boxes' text set (which sends EN_CHANGE), WM_CLOSE and WM_COMMAND on the window.

// Found by gtest through the namespace of RECT, the global one.
bool operator==(const RECT& left, const RECT& right) {
    return EqualRect(&left, &right) != FALSE;
}

void PrintTo(const RECT& rect, std::ostream* pStream) {
    *pStream << rect.left << ',' << rect.top << ' ' << rect.right - rect.left << 'x'
             << rect.bottom - rect.top;
}

namespace {

std::string TextOf(HWND hWnd) {
    std::wstring strText(static_cast<std::size_t>(GetWindowTextLengthW(hWnd)) + 1, L'\0');
    strText.resize(static_cast<std::size_t>(
        GetWindowTextW(hWnd, strText.data(), static_cast<int>(strText.size()))));
    return Utf8Text(strText.c_str());
}

std::string ClassOf(HWND hWnd) {
    wchar_t szClass[32] = {};
    GetClassNameW(hWnd, szClass, 32);
    return Utf8Text(szClass);
}

void TypeInto(HWND hDlg, int nId, const std::string& strText) {
    SetDlgItemTextW(hDlg, nId, WideText(strText.c_str()).c_str());
}

void Click(HWND hDlg, int nId) {
    SendMessageW(GetDlgItem(hDlg, nId), BM_CLICK, 0, 0);
}

// A rectangle in dialog units as this window lays it out, in pixels of its client area: the
// position and the size are converted each on its own, as the system does with a template.
RECT DialogRect(HWND hDlg, int nX, int nY, int nWidth, int nHeight) {
    RECT units{nX, nY, nWidth, nHeight};
    MapDialogRect(hDlg, &units);
    return RECT{units.left, units.top, units.left + units.right, units.top + units.bottom};
}

// An edit box trades the plain border of its style for the sunken edge.
bool HasBorder(HWND hWnd) {
    return (GetWindowLongW(hWnd, GWL_STYLE) & WS_BORDER) != 0 ||
           (GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
}

RECT ClientRectOf(HWND hDlg, HWND hChild) {
    RECT rect;
    GetWindowRect(hChild, &rect);
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

const char* ClassNameOf(ControlKind eKind) {
    switch (eKind) {
        case ControlKind::Static:
            return "Static";
        case ControlKind::Edit:
            return "Edit";
        default:
            return "Button";
    }
}

struct CTemplateCase {
    const char* pszName;
    const CDialogTemplate& (*pfnTemplate)();
};

void PrintTo(const CTemplateCase& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class Win32TemplateTest : public testing::TestWithParam<CTemplateCase> {};

TEST_P(Win32TemplateTest, EveryControlStandsWhereAndAsTheTemplateSays) {
    const CDialogTemplate& dialog = GetParam().pfnTemplate();
    CWin32DialogHost host(dialog);
    ASSERT_TRUE(host.Create());
    const HWND hDlg = host.Window();
    EXPECT_EQ(TextOf(hDlg), dialog.m_pszCaption);
    RECT client;
    GetClientRect(hDlg, &client);
    EXPECT_EQ(client, DialogRect(hDlg, 0, 0, dialog.m_nWidth, dialog.m_nHeight));

    HWND hChild = GetWindow(hDlg, GW_CHILD);
    for (const CControlTemplate& control : dialog.m_controls) {
        SCOPED_TRACE(control.m_pszText);
        ASSERT_NE(hChild, nullptr);
        EXPECT_EQ(GetDlgCtrlID(hChild), control.m_nId);
        EXPECT_EQ(ClassOf(hChild), ClassNameOf(control.m_eKind));
        EXPECT_EQ(TextOf(hChild), control.m_pszText);
        const DWORD dwStyle = ControlWindowStyle(control) & ~static_cast<DWORD>(WS_BORDER);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hChild, GWL_STYLE)) & dwStyle, dwStyle);
        EXPECT_EQ(HasBorder(hChild), (control.m_uStyle & STYLE_BORDER) != 0);
        EXPECT_EQ(ClientRectOf(hDlg, hChild), DialogRect(hDlg, control.m_nX, control.m_nY,
                                                         control.m_nWidth, control.m_nHeight));
        hChild = GetWindow(hChild, GW_HWNDNEXT);
    }
    EXPECT_EQ(hChild, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, Win32TemplateTest,
                         testing::Values(CTemplateCase{"Upgrade", &UpgradeDialogTemplate},
                                         CTemplateCase{"Client", &ClientDialogTemplate}),
                         [](const auto& info) { return std::string(info.param.pszName); });

class Win32UpgradeDlgTest : public testing::Test {
protected:
    void SetUp() override {
        const char* ARGS[] = {"voipupgrade", "-H", "10.0.0.5"};
        ParseCommandLine(m_cmdInfo, 3, ARGS);
        m_pDlg = std::make_unique<CWin32Dialog<CUpgradeDlg>>(m_cmdInfo);
        ASSERT_TRUE(m_pDlg->Create());
    }

    HWND Dlg() const { return m_pDlg->Window(); }
    std::string Text(int nId) const { return TextOf(GetDlgItem(Dlg(), nId)); }
    bool IsChecked(int nId) const { return IsDlgButtonChecked(Dlg(), nId) == BST_CHECKED; }

    CUpgradeCommandLineInfo m_cmdInfo;
    std::unique_ptr<CWin32Dialog<CUpgradeDlg>> m_pDlg;
};

TEST_F(Win32UpgradeDlgTest, OpensInitialisedForAFirmwareUpgradeOfTheGatewayGiven) {
    EXPECT_TRUE(IsWindowVisible(Dlg()));
    EXPECT_EQ(Text(IDC_GATEWAY_IP), "10.0.0.5");
    EXPECT_TRUE(IsChecked(IDC_FIRMWARE));
    EXPECT_FALSE(IsChecked(IDC_VOICE_CODERS));
    EXPECT_FALSE(m_pDlg->EndResult());
}

// The path goes to the logic and back in UTF-8, a letter outside ASCII included; the radio
// buttons exclude each other within their group.
TEST_F(Win32UpgradeDlgTest, ClicksAndTextReachTheLogicAndItsAnswersTheControls) {
    TypeInto(Dlg(), IDC_FILE_PATH,
             "C:\\Pr\xC3\xBC"
             "fung\\missing.bin");
    Click(Dlg(), IDC_START_UPGRADE);
    EXPECT_EQ(Text(IDC_UPGRADE_STATUS), "File not found\r\n");

    Click(Dlg(), IDC_H323_STACK);
    EXPECT_EQ(Text(IDC_FILE_PATH),
              "C:\\Pr\xC3\xBC"
              "fung\\");
    EXPECT_TRUE(IsChecked(IDC_H323_STACK));
    EXPECT_FALSE(IsChecked(IDC_FIRMWARE));
    EXPECT_EQ(m_pDlg->FileType(), UpgradeFileType::H323Stack);
}

struct CEndCase {
    const char* pszName;
    UINT uMessage;
    WPARAM wParam;
    int nResult;
};

void PrintTo(const CEndCase& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class Win32DialogEndTest : public Win32UpgradeDlgTest,
                           public testing::WithParamInterface<CEndCase> {};

TEST_P(Win32DialogEndTest, EndsWithTheResultOfHowItWasLeft) {
    SendMessageW(Dlg(), GetParam().uMessage, GetParam().wParam, 0);
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    EXPECT_EQ(m_pDlg->EndResult(), GetParam().nResult);
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, Win32DialogEndTest,
    testing::Values(CEndCase{"CloseBox", WM_CLOSE, 0, ID_CANCEL},
                    CEndCase{"Escape", WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), ID_CANCEL},
                    CEndCase{"Enter", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), ID_OK}),
    [](const auto& info) { return std::string(info.param.pszName); });

// An operator at the running program, step by step from the program's own loop, as its thread
// timer: the firmware's path typed and Start pressed, then, once the compression is under way,
// the end by the key or the close box.
class CPreparationEnd {
public:
    CPreparationEnd(const CWin32Dialog<CUpgradeDlg>& dlg, const CTempDir& folder, UINT uMessage,
                    WPARAM wParam)
        : m_dlg(dlg), m_folder(folder), m_uMessage(uMessage), m_wParam(wParam) {}

    // Whether the end came while the compressed file was there.
    bool EndedWhileCompressing() const { return m_bCompressing; }

    static void CALLBACK TimerProc(HWND /*hWnd*/, UINT /*uMessage*/, UINT_PTR /*uId*/,
                                   DWORD /*dwTime*/) {
        s_pCurrent->Step();
    }

    static CPreparationEnd* s_pCurrent;

private:
    // A bound on the wait for the compression, only so that a fault fails rather than hangs.
    static constexpr int MOST_STEPS = 3000;

    void Step() {
        const HWND hDlg = m_dlg.Window();
        if (hDlg == nullptr || m_bEnded) {
            return;
        }
        if (!m_bStarted) {
            m_bStarted = true;
            TypeInto(hDlg, IDC_FILE_PATH, m_folder.File("fw.bin"));
            Click(hDlg, IDC_START_UPGRADE);
            return;
        }
        m_bCompressing = Compressing();
        if (m_bCompressing || ++m_nSteps >= MOST_STEPS) {
            m_bEnded = true;
            PostMessageW(hDlg, m_uMessage, m_wParam, 0);
        }
    }

    bool Compressing() const {
        for (const std::string& strName : m_folder.Names()) {
            if (strName.rfind("fw.CMP", 0) == 0) {
                return true;
            }
        }
        return false;
    }

    const CWin32Dialog<CUpgradeDlg>& m_dlg;
    const CTempDir& m_folder;
    UINT m_uMessage;
    WPARAM m_wParam;
    bool m_bStarted = false;
    bool m_bCompressing = false;
    bool m_bEnded = false;
    int m_nSteps = 0;
};

CPreparationEnd* CPreparationEnd::s_pCurrent = nullptr;

class Win32PreparationEndTest : public testing::TestWithParam<CEndCase> {};

// The image of a large firmware is made while the window goes on answering: the Esc key or the
// close box in the middle of the compression ends the program's loop, and the end of the dialog
// that follows leaves no file of the preparation beside the firmware.
TEST_P(Win32PreparationEndTest, EndsTheProgramAndLeavesOnlyTheFirmware) {
    const CTempDir folder;
    WriteFileBytes(folder / "fw.bin", NoiseBytes(48u * 1024u * 1024u, 3));
    CUpgradeCommandLineInfo cmdInfo;
    const char* ARGS[] = {"voipupgrade", "-H", "127.0.0.1"};
    ParseCommandLine(cmdInfo, 3, ARGS);
    auto pDlg = std::make_unique<CWin32Dialog<CUpgradeDlg>>(cmdInfo);
    CPreparationEnd end(*pDlg, folder, GetParam().uMessage, GetParam().wParam);
    CPreparationEnd::s_pCurrent = &end;
    const UINT_PTR uTimer = SetTimer(nullptr, 0, 20, &CPreparationEnd::TimerProc);

    EXPECT_EQ(pDlg->Run(), GetParam().nResult);
    KillTimer(nullptr, uTimer);
    EXPECT_TRUE(end.EndedWhileCompressing());
    EXPECT_EQ(TextOf(GetDlgItem(pDlg->Window(), IDC_UPGRADE_STATUS)),
              "Compressing VOIP bin file. \r\n");
    pDlg.reset();
    CPreparationEnd::s_pCurrent = nullptr;
    EXPECT_EQ(folder.Names(), std::vector<std::string>({"fw.bin"}));
}

INSTANTIATE_TEST_SUITE_P(Leaving, Win32PreparationEndTest,
                         testing::Values(CEndCase{"EscapeKey", WM_KEYDOWN, VK_ESCAPE, ID_CANCEL},
                                         CEndCase{"CloseBox", WM_SYSCOMMAND, SC_CLOSE, ID_CANCEL}),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Whatever the operator selected in the box, a report goes at its end.
TEST_F(Win32UpgradeDlgTest, StatusTextGoesAtTheEndWhateverIsSelected) {
    m_pDlg->AppendStatusText(IDC_UPGRADE_STATUS, "first\r\n");
    SendDlgItemMessageW(Dlg(), IDC_UPGRADE_STATUS, EM_SETSEL, 0, 3);
    m_pDlg->AppendStatusText(IDC_UPGRADE_STATUS, "second\r\n");
    EXPECT_EQ(Text(IDC_UPGRADE_STATUS), "first\r\nsecond\r\n");
}

// An edit box holds some thirty thousand characters unless told otherwise.
TEST_F(Win32UpgradeDlgTest, StatusBoxKeepsEveryReportOfALongSession) {
    const std::string strLine(998, '.');
    std::string strAll;
    for (int nLine = 0; nLine < 50; ++nLine) {
        m_pDlg->AppendStatusText(IDC_UPGRADE_STATUS, (strLine + "\r\n").c_str());
        strAll += strLine + "\r\n";
    }
    EXPECT_EQ(Text(IDC_UPGRADE_STATUS), strAll);
}

struct CAddressCase {
    const char* pszTyped;
    bool bAccepted;
};

void PrintTo(const CAddressCase& value, std::ostream* pOut) {
    *pOut << '"' << value.pszTyped << '"';
}

class Win32AddressDlgTest : public testing::TestWithParam<CAddressCase> {};

TEST_P(Win32AddressDlgTest, OffersOkOnlyForADottedAddress) {
    CWin32AddressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg.Window(), ID_OK)));
    TypeInto(dlg.Window(), IDC_GATEWAY_ADDRESS, GetParam().pszTyped);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg.Window(), ID_OK)) != FALSE, GetParam().bAccepted);
}

INSTANTIATE_TEST_SUITE_P(Typed, Win32AddressDlgTest,
                         testing::Values(CAddressCase{"192.168.0.10", true},
                                         CAddressCase{" 10.0.0.1 ", true},
                                         CAddressCase{"10.0.0", false},
                                         CAddressCase{"gateway", false}));

TEST(Win32AddressDlgOkTest, OkEndsThePromptWithTheAddressWithoutBlanks) {
    CWin32AddressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    TypeInto(dlg.Window(), IDC_GATEWAY_ADDRESS, " 10.1.2.3\t");
    Click(dlg.Window(), ID_OK);
    EXPECT_EQ(dlg.EndResult(), ID_OK);
    EXPECT_EQ(dlg.Address(), "10.1.2.3");
}

}  // namespace
