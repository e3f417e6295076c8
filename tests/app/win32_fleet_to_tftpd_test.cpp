#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/fleet_window_dlg.h"
#include "app/gateway_table.h"
#include "app/resource.h"
#include "app/win32/win32_dialog.h"
#include "fleet/fleet_history.h"
#include "image/image_inspector.h"
#include "platform/win32/wide_text.h"
#include "tests/app/transfer_wait.h"
#include "tests/app/win32_message_pump.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

// The Win32 fleet window as the program opens it, Start clicked on its button, against twelve
// in.tftpd on 127.0.0.N at one port: what each gateway received, what the list view shows and
// what the history holds once the run ends. win32_fleet_to_tftpd_test.sh starts the servers and
// names their port and folders.

namespace {

constexpr const char* GATEWAYS_VARIABLE = "VOIP_TEST_GATEWAYS";
constexpr std::size_t GATEWAYS = 12;
// Twelve gateways at once on a machine busy with other builds take longer than one transfer.
constexpr int RUN_WAIT_MS = 120000;

struct CGatewayFolder {
    std::string strAddress;
    std::string strFolder;  // where its server stores what it receives
};

// The gateways of "address=folder" entries parted by ";".
std::vector<CGatewayFolder> GatewayFolders(const std::string& strEntries) {
    std::vector<CGatewayFolder> vecGateways;
    std::istringstream entries(strEntries);
    for (std::string strEntry; std::getline(entries, strEntry, ';');) {
        const std::size_t uEquals = strEntry.find('=');
        vecGateways.push_back({strEntry.substr(0, uEquals), strEntry.substr(uEquals + 1)});
    }
    return vecGateways;
}

// The cell as the list view shows it: the view asks the window for it (LVN_GETDISPINFO).
std::string ShownCell(HWND hList, std::size_t uRow, GatewayColumn eColumn) {
    std::wstring strText(256, L'\0');
    LVITEMW item{};
    item.iSubItem = static_cast<int>(eColumn);
    item.pszText = strText.data();
    item.cchTextMax = static_cast<int>(strText.size());
    const auto nLength =
        SendMessageW(hList, LVM_GETITEMTEXTW, uRow, reinterpret_cast<LPARAM>(&item));
    strText.resize(static_cast<std::size_t>(nLength));
    return Utf8Text(strText.c_str());
}

class Win32FleetToTftpdTest : public testing::Test {
protected:
    void SetUp() override {
        const char* pszGateways = std::getenv(GATEWAYS_VARIABLE);
        if (pszGateways == nullptr) {
            GTEST_SKIP() << GATEWAYS_VARIABLE << " is not set";
        }
        m_vecGateways = GatewayFolders(pszGateways);
        ASSERT_EQ(m_vecGateways.size(), GATEWAYS) << pszGateways;
        std::string strHosts;
        for (const CGatewayFolder& gateway : m_vecGateways) {
            strHosts += gateway.strAddress + "\n";
        }
        WriteFileBytes(m_dir / "hosts.txt", strHosts);
        // Repeats that the compression shortens and noise that it cannot.
        m_strFirmware = PatternBytes(60000, 7) + NoiseBytes(40000, 11);
        WriteFileBytes(m_dir / "gw.bin", m_strFirmware);
    }

    // The start of `voipupgrade-fleet --hosts hosts.txt gw.bin`, the gateways' port from the
    // environment as the program takes it, with the folders of this test.
    CFleetWindowStart Start() const {
        CFleetWindowStart start =
            FleetWindowStart({"--hosts", m_dir.File("hosts.txt"), m_dir.File("gw.bin")});
        start.strSettingsFolder = m_dir.File("config");
        start.strStateFolder = m_dir.File("state");
        start.strFolderProblem.clear();
        return start;
    }

    // One line a result, each ended.
    std::ptrdiff_t HistoryLines() const {
        return std::ranges::count(ReadFileBytes(m_dir / "state" / HISTORY_FILE_NAME), '\n');
    }

    CTempDir m_dir;
    std::string m_strFirmware;
    std::vector<CGatewayFolder> m_vecGateways;
};

TEST_F(Win32FleetToTftpdTest, EveryGatewayReceivesTheImageOfTheFileChosen) {
    CWin32Dialog<CFleetWindowDlg> window(Start());
    ASSERT_TRUE(window.Create());
    const HWND hStart = window.Control(IDC_FLEET_START);
    ASSERT_TRUE(
        PumpMessagesUntil([&] { return IsWindowEnabled(hStart) != FALSE; }, TRANSFER_WAIT_MS))
        << "Start stayed disabled: the image of gw.bin was not made";
    ASSERT_TRUE(window.HasImage());
    const HWND hList = window.Control(IDC_FLEET_TABLE);
    ASSERT_EQ(ListView_GetItemCount(hList), static_cast<int>(GATEWAYS));

    SendMessageW(hStart, BM_CLICK, 0, 0);
    ASSERT_TRUE(window.IsRunning());
    ASSERT_TRUE(PumpMessagesUntil([&] { return !window.IsRunning(); }, RUN_WAIT_MS))
        << "the run had not ended after " << RUN_WAIT_MS << " ms";

    for (std::size_t i = 0; i < GATEWAYS; ++i) {
        const CGatewayFolder& gateway = m_vecGateways[i];
        const std::string strImage = gateway.strFolder + "\\GATEFIRM.BIN";
        const std::string strExtracted = m_dir.File("extracted" + std::to_string(i));
        CImageInspection inspection;
        EXPECT_TRUE(InspectImage(strImage.c_str(), strExtracted.c_str(), &inspection))
            << gateway.strAddress;
        EXPECT_EQ(ReadFileBytes(strExtracted), m_strFirmware) << gateway.strAddress;
        EXPECT_EQ(ShownCell(hList, i, GatewayColumn::State), "complete") << gateway.strAddress;
    }
    EXPECT_EQ(HistoryLines(), static_cast<std::ptrdiff_t>(GATEWAYS));
}

}  // namespace
