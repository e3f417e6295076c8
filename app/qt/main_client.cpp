/*
 * Answers an information option without starting Qt, or else runs the client dialog until it
 * closes.
 */
#include <QApplication>

#include "app/client_dlg.h"
#include "app/info_options.h"
#include "app/qt/qt_dialog.h"

int main(int argc, char** argv) {
    if (AnswerInfoOption(argc, argv, CLIENT_PROGRAM_INFO)) {
        return 0;
    }
    QApplication application(argc, argv);
    CQtDialog<CClientDlg> dlg;
    dlg.exec();
    return 0;
}
