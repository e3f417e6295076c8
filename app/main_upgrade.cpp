/*
 * Runs theApp, giving it the arguments before QApplication can remove any.
 */
#include <QApplication>

#include "app/upgrade_app.h"

int main(int argc, char** argv) {
    theApp.SetCommandLine(argc, argv);
    QApplication application(argc, argv);
    theApp.InitInstance();
    return 0;
}
