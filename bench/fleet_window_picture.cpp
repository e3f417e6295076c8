// The Qt fleet window in the middle of a run, as a PNG picture for the documentation: eight
// scripted gateways on 127.0.0.61 to 127.0.0.68 at one port, on the window's own loop; the quick
// ones complete, the slow ones answer each block late and stand part way, one refuses every
// request. The picture is taken once each of them shows that.
// Usage: fleet_window_picture OUTPUT_PNG   (QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/fleet_window_dlg.h"
#include "app/qt/framed_picture.h"
#include "app/qt/qt_dialog.h"
#include "app/qt/qt_event_loop.h"
#include "app/resource.h"
#include "tests/support/fake_tftp_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/servers_at_one_port.h"

namespace {

enum class Gateway : std::uint8_t { Quick, Slow, Refuses };

struct CGatewayPlan {
    Gateway eKind;
    std::uint32_t uAnswerDelayMs;
};

// In table order; the slow ones at delays that leave their bars at different lengths.
const CGatewayPlan PLANS[] = {
    {Gateway::Quick, 0}, {Gateway::Quick, 0}, {Gateway::Slow, 12}, {Gateway::Refuses, 0},
    {Gateway::Quick, 0}, {Gateway::Slow, 25}, {Gateway::Quick, 0}, {Gateway::Slow, 45},
};
constexpr std::size_t FIRMWARE_SIZE = 120000;
// The slowest bar must have moved this far (per mille) before the picture is taken.
constexpr int SLOWEST_SHOWN = 120;
constexpr int WATCH_MS = 20;
// Wider than the template, so that the outcomes can be read.
constexpr int EXTRA_WIDTH = 220;

std::vector<std::unique_ptr<CFakeTftpServer>> StartGateways(CQtEventLoop& loop,
                                                            const QElapsedTimer& clock) {
    std::vector<std::string> vecAddresses;
    for (std::size_t i = 0; i < std::size(PLANS); ++i) {
        vecAddresses.push_back("127.0.0." + std::to_string(61 + i));
    }
    auto vecServers = StartServersAtOnePort<CFakeTftpServer>(vecAddresses, [&loop, &clock] {
        return std::make_unique<CFakeTftpServer>(
            loop, [&clock] { return static_cast<std::uint64_t>(clock.elapsed()); });
    });
    for (std::size_t i = 0; i < vecServers.size(); ++i) {
        vecServers[i]->SetAnswerDelay(PLANS[i].uAnswerDelayMs);
        if (PLANS[i].eKind == Gateway::Refuses) {
            vecServers[i]->AddRule({1, FakeReply::SendInstead, TftpError(2, "Access violation")});
        }
    }
    return vecServers;
}

// Whether every row shows what its gateway is scripted to show in the picture.
bool ShowsTheMiddleOfTheRun(const CGatewayTable& table) {
    for (std::size_t uRow = 0; uRow < std::size(PLANS); ++uRow) {
        const std::string strState = table.CellText(uRow, GatewayColumn::State);
        switch (PLANS[uRow].eKind) {
            case Gateway::Quick:
                if (strState != "complete") {
                    return false;
                }
                break;
            case Gateway::Slow:
                if (table.ProgressPerMille(uRow).value_or(0) < SLOWEST_SHOWN) {
                    return false;
                }
                break;
            case Gateway::Refuses:
                if (strState != "failed") {
                    return false;
                }
                break;
        }
    }
    return true;
}

// The window grown until the table shows every row without scrolling.
void ShowEveryRow(CQtDialog<CFleetWindowDlg>& window) {
    auto* pTable = qobject_cast<QTableView*>(window.Control(IDC_FLEET_TABLE));
    const int nNeeded = pTable->horizontalHeader()->height() + pTable->verticalHeader()->length() +
                        pTable->horizontalScrollBar()->sizeHint().height() +
                        2 * pTable->frameWidth();
    window.resize(window.width() + EXTRA_WIDTH,
                  window.height() + std::max(0, nNeeded - pTable->height()));
}

// Clicks Start once the image is made, then saves the picture once the run shows its middle.
void Watch(CQtDialog<CFleetWindowDlg>& window, const QString& strOutput) {
    if (window.IsPreparing()) {
        return;
    }
    if (!window.IsRunning() && window.Gateways().CellText(0, GatewayColumn::State).empty()) {
        ShowEveryRow(window);
        qobject_cast<QPushButton*>(window.Control(IDC_FLEET_START))->click();
        window.Control(IDC_FLEET_TABLE)->setFocus();
        return;
    }
    if (!ShowsTheMiddleOfTheRun(window.Gateways())) {
        return;
    }
    if (!FramedPicture(window).save(strOutput)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(strOutput));
        QApplication::exit(1);
        return;
    }
    std::printf("%s\n", qPrintable(strOutput));
    QApplication::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: fleet_window_picture OUTPUT_PNG\n", stderr);
        return 2;
    }
    const QString strOutput = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir folder;
    QElapsedTimer clock;
    clock.start();
    CQtEventLoop loop;
    const auto vecServers = StartGateways(loop, clock);
    if (vecServers.size() != std::size(PLANS)) {
        std::fputs("no port free at every address\n", stderr);
        return 1;
    }
    const std::string strFolder = folder.path().toStdString();
    std::string strHosts;
    for (std::size_t i = 0; i < std::size(PLANS); ++i) {
        strHosts += "127.0.0." + std::to_string(61 + i) + "\n";
    }
    WriteFileBytes(strFolder + "/gateways.txt", strHosts);
    WriteFileBytes(strFolder + "/gw-5.2.bin", NoiseBytes(FIRMWARE_SIZE, 5));

    CFleetWindowStart start =
        FleetWindowStart({"--hosts", strFolder + "/gateways.txt", strFolder + "/gw-5.2.bin"});
    start.uServerPort = vecServers.front()->Port();
    start.strSettingsFolder = strFolder + "/config";
    start.strStateFolder = strFolder + "/state";
    start.strFolderProblem.clear();
    CQtDialog<CFleetWindowDlg> window(start);
    window.show();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&window, &strOutput] { Watch(window, strOutput); });
    watch.start(WATCH_MS);
    return QApplication::exec();
}
