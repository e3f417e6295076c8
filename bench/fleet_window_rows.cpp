// The Qt fleet window with a long table, as bench/fleet_window_rows.sh measures it: ROWS
// gateways pasted into the add box, then added at once, every row drawn again as a redraw during
// a run does it (each row told changed, then the table painted), a scroll to the end, and every
// row selected and removed. Prints "STEP longest_turn_ms N cpu_ms C step_us S rows R" for each
// step: the longest the window's loop went without a turn (5 ms at least, its timer's period)
// from the step until the window has settled after it, the loop's own CPU time in that turn, the
// time of the step's own call (the paints come after it), and the rows after it.
// Usage: fleet_window_rows ROWS   (QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/fleet_window_dlg.h"
#include "app/qt/qt_dialog.h"
#include "app/resource.h"
#include "bench/host_lines.h"
#include "bench/loop_gaps.h"

namespace {

// Long enough for the window's paints and its 250 ms redraw to come after a step.
constexpr int SETTLE_MS = 400;

struct CStep {
    const char* pszName;
    std::function<void()> fnRun;
};

// Runs the steps one after the other, each in a turn of its own once the window has settled, and
// ends the program after the last.
void RunSteps(const std::vector<CStep>& vecSteps, std::size_t uNext, const CGatewayTable& table,
              CLoopGaps& gaps) {
    if (uNext == vecSteps.size()) {
        QApplication::exit(0);
        return;
    }
    gaps.Start();
    QTimer::singleShot(0, [&vecSteps, uNext, &table, &gaps] {
        QElapsedTimer step;
        step.start();
        vecSteps[uNext].fnRun();
        const qint64 nStepUs = step.nsecsElapsed() / 1000;
        QTimer::singleShot(SETTLE_MS, [&vecSteps, uNext, &table, &gaps, nStepUs] {
            std::printf("%s longest_turn_ms %lld cpu_ms %lld step_us %lld rows %zu\n",
                        vecSteps[uNext].pszName, static_cast<long long>(gaps.LongestGapMs()),
                        static_cast<long long>(gaps.CpuInLongestGapMs()),
                        static_cast<long long>(nStepUs), table.RowCount());
            RunSteps(vecSteps, uNext + 1, table, gaps);
        });
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: fleet_window_rows ROWS\n", stderr);
        return 2;
    }
    const int nRows = std::stoi(argv[1]);
    CFleetWindowStart start;
    CQtDialog<CFleetWindowDlg> window(start);
    window.show();
    auto* pTable = qobject_cast<QTableView*>(window.Control(IDC_FLEET_TABLE));
    IDialogHost& host = window;
    const std::vector<CStep> vecSteps = {
        {"paste", [&] { host.SetControlText(IDC_FLEET_NEW_GATEWAYS, HostLines(nRows)); }},
        {"add", [&] { qobject_cast<QPushButton*>(window.Control(IDC_FLEET_ADD))->click(); }},
        {"refresh",
         [&] {
             for (std::size_t uRow = 0; uRow < window.Gateways().RowCount(); ++uRow) {
                 host.RefreshTableRows(IDC_FLEET_TABLE, uRow, uRow);
             }
         }},
        {"scroll_to_end", [&] { pTable->scrollToBottom(); }},
        {"select_all_remove",
         [&] {
             pTable->selectAll();
             qobject_cast<QPushButton*>(window.Control(IDC_FLEET_REMOVE))->click();
         }},
    };
    CLoopGaps gaps;
    QTimer::singleShot(SETTLE_MS, [&] { RunSteps(vecSteps, 0, window.Gateways(), gaps); });
    const int nExit = QApplication::exec();
    if (window.Gateways().RowCount() != 0) {
        std::fputs("the rows were not all removed\n", stderr);
        return 1;
    }
    return nExit;
}
