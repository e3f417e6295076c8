// The fleet window as the program opens it, Start clicked on the Qt window, against twelve in.tftpd
// on 127.0.0.N at one port: what each gateway received, what the table shows and what the
// history holds once the run ends.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/fleet_window_dlg.h"
#include "app/qt/qt_dialog.h"
#include "app/resource.h"
#include "fleet/fleet_history.h"
#include "image/image_inspector.h"
#include "tests/app/dialog_test_support.h"
#include "tests/app/transfer_wait.h"
#include "tests/support/file_bytes.h"
#include "tests/support/servers_at_one_port.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tftpd_server.h"

namespace {

constexpr std::size_t GATEWAYS = 12;
constexpr int STATE_COLUMN = 2;
// Twelve gateways at once on a machine busy with other builds take longer than one transfer.
constexpr int RUN_WAIT_MS = 120000;

class FleetWindowToTftpdTest : public testing::Test {
protected:
    void SetUp() override {
        std::string strWhyNotHere;
        if (!CTftpdServer::CanRunHere(&strWhyNotHere) && !CTftpServerProcess::MustRun()) {
            GTEST_SKIP() << strWhyNotHere;
        }
        std::vector<std::string> vecAddresses;
        std::string strHosts;
        for (std::size_t i = 0; i < GATEWAYS; ++i) {
            vecAddresses.push_back("127.0.0." + std::to_string(80 + i));
            strHosts += vecAddresses.back() + "\n";
        }
        m_vecServers = StartServersAtOnePort<CTftpdServer>(
            vecAddresses, [] { return std::make_unique<CTftpdServer>(); });
        ASSERT_EQ(m_vecServers.size(), GATEWAYS) << "no port free at every address";
        WriteFileBytes(m_dir / "hosts.txt", strHosts);
        // Repeats that the compression shortens and noise that it cannot.
        m_strFirmware = PatternBytes(60000, 7) + NoiseBytes(40000, 11);
        WriteFileBytes(m_dir / "gw.bin", m_strFirmware);
    }

    // The start of `voipupgrade-fleet --hosts hosts.txt gw.bin`, with the gateways' port and the
    // folders of this test.
    CFleetWindowStart Start() const {
        CFleetWindowStart start = FleetWindowStart(
            {"--hosts", (m_dir / "hosts.txt").string(), (m_dir / "gw.bin").string()});
        start.uServerPort = m_vecServers.front()->Port();
        start.strSettingsFolder = (m_dir / "config").string();
        start.strStateFolder = (m_dir / "state").string();
        start.strFolderProblem.clear();
        return start;
    }

    std::size_t HistoryLines() const {
        std::istringstream lines(ReadFileBytes(m_dir / "state" / HISTORY_FILE_NAME));
        std::size_t uLines = 0;
        for (std::string strLine; std::getline(lines, strLine);) {
            ++uLines;
        }
        return uLines;
    }

    CTempDir m_dir;
    std::string m_strFirmware;
    std::vector<std::unique_ptr<CTftpdServer>> m_vecServers;
};

TEST_F(FleetWindowToTftpdTest, EveryGatewayReceivesTheImageOfTheFileChosen) {
    CQtDialog<CFleetWindowDlg> window(Start());
    ASSERT_TRUE(ShowAndActivate(window));
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.IsPreparing(); }, TRANSFER_WAIT_MS));
    ASSERT_TRUE(window.HasImage());
    const QAbstractItemModel* pRows =
        qobject_cast<QTableView*>(window.Control(IDC_FLEET_TABLE))->model();
    ASSERT_EQ(pRows->rowCount(), static_cast<int>(GATEWAYS));

    ClickControl(window, IDC_FLEET_START);
    ASSERT_TRUE(window.IsRunning());
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.IsRunning(); }, RUN_WAIT_MS));

    for (std::size_t i = 0; i < GATEWAYS; ++i) {
        const CTftpdServer& server = *m_vecServers[i];
        const std::string strExtracted = (m_dir / ("extracted" + std::to_string(i))).string();
        CImageInspection inspection;
        EXPECT_TRUE(
            InspectImage(server.PathOf("GATEFIRM.BIN").c_str(), strExtracted.c_str(), &inspection))
            << server.Address();
        EXPECT_EQ(ReadFileBytes(strExtracted), m_strFirmware) << server.Address();
        EXPECT_EQ(pRows->data(pRows->index(static_cast<int>(i), STATE_COLUMN)).toString(),
                  QStringLiteral("complete"))
            << server.Address();
    }
    EXPECT_EQ(HistoryLines(), GATEWAYS);
}

}  // namespace
