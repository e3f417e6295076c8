// The Qt fleet window running every gateway of a hosts file at once, as bench/fleet_window.sh
// measures it: the window opened as `voipupgrade-fleet --hosts HOSTS FIRMWARE` opens it, with
// its settings and history in FOLDER, all the gateways in parallel and Start clicked once the
// image is made. A 5 ms timer on the window's loop records the longest the loop went without
// a turn while the run stood after the click: a table that redraws too much, or work done on the
// loop that belongs off it, shows there. Prints "start_click_ms W cpu_ms C", the turn of the click
// itself, and "longest_gap_ms N cpu_ms M" (C, M: the loop's own CPU time in them), and ends with 0
// when every gateway completed.
// Usage: fleet_window_run FOLDER PORT HOSTS FIRMWARE   (QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <string>

#include "app/fleet_window_dlg.h"
#include "app/qt/qt_dialog.h"
#include "app/resource.h"
#include "bench/loop_gaps.h"

namespace {

bool EveryGatewayCompleted(const CGatewayTable& table) {
    for (std::size_t uRow = 0; uRow < table.RowCount(); ++uRow) {
        if (table.CellText(uRow, GatewayColumn::State) != "complete") {
            return false;
        }
    }
    return table.RowCount() > 0;
}

// The run as the operator starts it, once the image is made; the gap timer runs from the click
// until the run ends, which ends the program.
void RunWhenPrepared(CQtDialog<CFleetWindowDlg>& window, CLoopGaps& gaps) {
    if (window.IsPreparing()) {
        QTimer::singleShot(10, [&window, &gaps] { RunWhenPrepared(window, gaps); });
        return;
    }
    if (!window.HasImage()) {
        std::fputs("the image could not be made\n", stderr);
        QApplication::exit(1);
        return;
    }
    const QString strAll = QString::number(window.Gateways().RowCount());
    qobject_cast<QLineEdit*>(window.Control(IDC_FLEET_PARALLEL))->setText(strAll);
    QElapsedTimer click;
    click.start();
    const qint64 nClickCpuNs = CLoopGaps::ThreadCpuNs();
    qobject_cast<QPushButton*>(window.Control(IDC_FLEET_START))->click();
    std::printf("start_click_ms %lld cpu_ms %lld\n", static_cast<long long>(click.elapsed()),
                static_cast<long long>((CLoopGaps::ThreadCpuNs() - nClickCpuNs) / 1000000));
    gaps.Start();
    auto* pWatch = new QTimer(&window);
    QObject::connect(pWatch, &QTimer::timeout, [&window, &gaps] {
        if (!window.IsRunning()) {
            std::printf("longest_gap_ms %lld cpu_ms %lld\n",
                        static_cast<long long>(gaps.LongestGapMs()),
                        static_cast<long long>(gaps.CpuInLongestGapMs()));
            QApplication::exit(EveryGatewayCompleted(window.Gateways()) ? 0 : 1);
        }
    });
    pWatch->start(CLoopGaps::TICK_MS);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 5) {
        std::fputs("usage: fleet_window_run FOLDER PORT HOSTS FIRMWARE\n", stderr);
        return 2;
    }
    const std::string strFolder = argv[1];
    CFleetWindowStart start = FleetWindowStart({"--hosts", argv[3], argv[4]});
    start.uServerPort = static_cast<std::uint16_t>(std::stoul(argv[2]));
    start.strSettingsFolder = strFolder + "/config";
    start.strStateFolder = strFolder + "/state";
    start.strFolderProblem.clear();
    CQtDialog<CFleetWindowDlg> window(start);
    window.show();
    CLoopGaps gaps;
    RunWhenPrepared(window, gaps);
    return QApplication::exec();
}
