/*
 * Answers an information option, or else runs the upgrade application once.
 */
#include <QApplication>

#include "app/info_options.h"
#include "app/qt/qt_upgrade_app.h"

int main(int argc, char** argv) {
    if (AnswerInfoOption(argc, argv, UPGRADE_PROGRAM_INFO)) {
        return 0;
    }
    // Comes before QApplication, which removes the options it knows from argv.
    theApp.SetCommandLine(argc, argv);
    QApplication application(argc, argv);
    theApp.InitInstance();
    return 0;
}
