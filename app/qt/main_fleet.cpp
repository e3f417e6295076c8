#include <QApplication>

#include <string>
#include <vector>

#include "app/fleet_window_dlg.h"
#include "app/info_options.h"
#include "app/qt/qt_dialog.h"

int main(int argc, char** argv) {
    if (AnswerInfoOption(argc, argv, FLEET_PROGRAM_INFO)) {
        return 0;
    }
    // Taken before Qt, which removes the options it knows from argv.
    const std::vector<std::string> vecArgs(argv + 1, argv + argc);
    QApplication application(argc, argv);
    CQtDialog<CFleetWindowDlg> window(FleetWindowStart(vecArgs));
    window.exec();
    return 0;
}
