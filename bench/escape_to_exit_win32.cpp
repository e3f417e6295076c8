// The Win32 upgrade program in the middle of a preparation, ended by the Esc key: the program's
// own start-up and dialog, with FILE typed into the path box and "Start Upgrade" pressed from the
// dialog's loop; half a second later the key comes from another thread, as a keyboard's does,
// whatever the dialog's thread is doing. Prints the moment of the key in nanoseconds of the
// system clock, so that whoever started the program takes the time to its end.
// Usage: escape_to_exit.exe FILE   (under Wine)

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/resource.h"
#include "app/win32/utf8_command_line.h"
#include "app/win32/win32_upgrade_app.h"
#include "platform/win32/wide_text.h"

namespace {

constexpr auto KEY_AFTER = std::chrono::milliseconds(500);

std::string s_strFile;
UINT_PTR s_uTimer = 0;
std::thread s_keyboard;

void PressEscapeSoon(HWND hDlg) {
    s_keyboard = std::thread([hDlg] {
        std::this_thread::sleep_for(KEY_AFTER);
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count()));
        std::fflush(stdout);
        PostMessageW(hDlg, WM_KEYDOWN, VK_ESCAPE, 0);
    });
}

// Runs on the dialog's loop until the dialog is up, then starts the upgrade once.
void CALLBACK StartWhenShown(HWND /*hWnd*/, UINT /*uMessage*/, UINT_PTR /*uId*/, DWORD /*dwTime*/) {
    const HWND hDlg = FindWindowW(nullptr, L"VOIP Upgrade");
    if (hDlg == nullptr) {
        return;
    }
    KillTimer(nullptr, s_uTimer);
    SetDlgItemTextW(hDlg, IDC_FILE_PATH, WideText(s_strFile.c_str()).c_str());
    PressEscapeSoon(hDlg);
    SendMessageW(GetDlgItem(hDlg, IDC_START_UPGRADE), BM_CLICK, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const CUtf8CommandLine commandLine(argc, argv);
    if (commandLine.Argc() != 2) {
        std::fputs("usage: escape_to_exit.exe FILE\n", stderr);
        return 2;
    }
    s_strFile = commandLine.Argv()[1];
    const char* ARGS[] = {"voipupgrade", "-H", "127.0.0.1"};
    theApp.SetCommandLine(3, ARGS);
    s_uTimer = SetTimer(nullptr, 0, 10, StartWhenShown);
    theApp.InitInstance();
    s_keyboard.join();
    return 0;
}
