/*
 * Drives the dialog with window messages alone: a patterned file is written to a temporary folder,
 * its path is set in the dialog's file field and the start button gets a click. The test thread
 * then pumps messages until that button is enabled again, which it takes as the end of the
 * transfer. Last, the image found in the server's folder is decoded and compared with the chosen
 * file byte for byte.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/resource.h"
#include "app/upgrade_dlg.h"
#include "app/win32/win32_dialog.h"
#include "image/image_inspector.h"
#include "platform/win32/wide_text.h"
#include "tests/app/transfer_wait.h"
#include "tests/app/win32_message_pump.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

// A whole upgrade through the Win32 upgrade dialog, clicked as an operator clicks it, to in.tftpd
// on loopback: win32_upgrade_to_tftpd_test.sh starts the server and names its folder and port.

namespace {

constexpr const char* GATEWAY_FOLDER_VARIABLE = "VOIP_TEST_GATEWAY_FOLDER";

std::string TextOf(HWND hDlg, int nId) {
    // GetDlgItemTextW cuts longer text to 4095 characters and a terminating null.
    wchar_t szText[4096] = {};
    GetDlgItemTextW(hDlg, nId, szText, 4096);
    return Utf8Text(szText);
}

TEST(Win32UpgradeToTftpdTest, SendsAnImageThatDecodesToTheFileChosen) {
    const char* pszGatewayFolder = std::getenv(GATEWAY_FOLDER_VARIABLE);
    if (pszGatewayFolder == nullptr) {
        GTEST_SKIP() << GATEWAY_FOLDER_VARIABLE << " is not set";
    }
    const CTempDir folder;
    const std::string strFirmware = PatternBytes(150000, 7);
    WriteFileBytes(folder / "gw-5.2.bin", strFirmware);

    CUpgradeCommandLineInfo cmdInfo;
    const char* ARGS[] = {"voipupgrade", "-H", "127.0.0.1"};
    ParseCommandLine(cmdInfo, 3, ARGS);
    CWin32Dialog<CUpgradeDlg> dlg(cmdInfo);
    ASSERT_TRUE(dlg.Create());
    const HWND hDlg = dlg.Window();
    SetDlgItemTextW(hDlg, IDC_FILE_PATH, WideText(folder.File("gw-5.2.bin").c_str()).c_str());
    // SendMessageW returns only when the click has been handled, so the button must be disabled by
    // then: the wait below ends at the first look that finds it enabled.
    SendMessageW(GetDlgItem(hDlg, IDC_START_UPGRADE), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpMessagesUntil(
        [&] { return IsWindowEnabled(GetDlgItem(hDlg, IDC_START_UPGRADE)) != FALSE; },
        TRANSFER_WAIT_MS));

    const std::string strStatus = TextOf(hDlg, IDC_UPGRADE_STATUS);
    EXPECT_NE(strStatus.find("\r\nFile upload complete. Bytes sent: "), std::string::npos)
        << strStatus;
    const std::string strImage = std::string(pszGatewayFolder) + "\\GATEFIRM.BIN";
    const std::string strDecoded = folder.File("decoded.bin");
    CImageInspection inspection;
    // An assertion that stops the test, because the decoded file is read next.
    ASSERT_TRUE(InspectImage(strImage.c_str(), strDecoded.c_str(), &inspection));
    EXPECT_EQ(ReadFileBytes(strDecoded), strFirmware);
}

}  // namespace
