// The Qt fleet window in the middle of a run, as a PNG picture for the documentation: the run of
// fleet_picture_scenario.h, its gateways on the window's own loop.
// Usage: fleet_window_picture OUTPUT_PNG   (QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "app/fleet_window_dlg.h"
#include "app/qt/framed_picture.h"
#include "app/qt/qt_dialog.h"
#include "app/qt/qt_event_loop.h"
#include "app/resource.h"
#include "bench/fleet_picture_scenario.h"

namespace {

// Wider than the template, so that the outcomes can be read.
constexpr int EXTRA_WIDTH = 220;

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
    switch (NextPictureStep(window)) {
        case PictureStep::Wait:
            return;
        case PictureStep::Start:
            ShowEveryRow(window);
            qobject_cast<QPushButton*>(window.Control(IDC_FLEET_START))->click();
            window.Control(IDC_FLEET_TABLE)->setFocus();
            return;
        case PictureStep::Take:
            break;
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
    CQtEventLoop loop;
    const auto vecServers = StartPictureGateways(loop);
    if (vecServers.empty()) {
        std::fputs("no port free at every address\n", stderr);
        return 1;
    }
    const CFleetWindowStart start =
        WritePictureRun(folder.path().toStdString(), vecServers.front()->Port());
    CQtDialog<CFleetWindowDlg> window(start);
    window.show();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&window, &strOutput] { Watch(window, strOutput); });
    watch.start(static_cast<int>(PICTURE_WATCH_MS));
    return QApplication::exec();
}
