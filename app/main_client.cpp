/*
 * Shows the client dialog; QApplication must exist before any widget.
 */
#include <QApplication>

#include "app/client_dlg.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CClientDlg dlg;
    dlg.exec();
    return 0;
}
