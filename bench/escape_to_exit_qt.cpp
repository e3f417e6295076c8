// The Qt upgrade program in the middle of a preparation, ended by the Esc key: the program's own
// start-up and dialog, with FILE typed into the path box and "Start Upgrade" pressed from the
// dialog's loop; half a second later the key comes from another thread, as a keyboard's does,
// whatever the dialog's thread is doing. Prints the moment of the key in nanoseconds of the
// system clock, so that whoever started the program takes the time to its end.
// Usage: escape_to_exit FILE   (QT_QPA_PLATFORM=offscreen, or on a display)

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/qt/qt_upgrade_app.h"
#include "app/resource.h"

namespace {

constexpr auto KEY_AFTER = std::chrono::milliseconds(500);

std::thread s_keyboard;

// The key event is made here, on the dialog's thread, which owns the keyboard device it names. The
// dialog stands until the key has come: nothing else ends it.
void PressEscapeSoon(QWidget* pDialog) {
    auto* pEscape = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    s_keyboard = std::thread([pDialog, pEscape] {
        std::this_thread::sleep_for(KEY_AFTER);
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count()));
        std::fflush(stdout);
        QCoreApplication::postEvent(pDialog, pEscape);
    });
}

// Runs on the dialog's loop until the dialog is up, then starts the upgrade of pszFile.
void StartWhenShown(const char* pszFile) {
    QWidget* pDialog = QApplication::activeModalWidget();
    if (pDialog == nullptr) {
        QTimer::singleShot(10, [pszFile] { StartWhenShown(pszFile); });
        return;
    }
    pDialog->findChild<QLineEdit*>(QString::number(IDC_FILE_PATH))
        ->setText(QString::fromLocal8Bit(pszFile));
    PressEscapeSoon(pDialog);
    pDialog->findChild<QPushButton*>(QString::number(IDC_START_UPGRADE))->click();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: escape_to_exit FILE\n", stderr);
        return 2;
    }
    const char* ARGS[] = {"voipupgrade", "-H", "127.0.0.1"};
    theApp.SetCommandLine(3, ARGS);
    int nQtArgc = 1;
    QApplication application(nQtArgc, argv);
    const char* pszFile = argv[1];
    QTimer::singleShot(0, [pszFile] { StartWhenShown(pszFile); });
    theApp.InitInstance();
    s_keyboard.join();
    return 0;
}
