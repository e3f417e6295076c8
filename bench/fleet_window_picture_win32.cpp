// The Win32 fleet window in the middle of a run, as a PNG picture for the documentation: the run of
// fleet_picture_scenario.h against its gateways in fleet_picture_gateways, which listen at PORT.
// Under Wine on a display (scripts/render-fleet-window.sh --windows), so that the picture is what
// a desktop shows.
// Usage: fleet_window_picture_win32 PORT OUTPUT_PNG

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "app/fleet_window_dlg.h"
#include "app/resource.h"
#include "app/win32/utf8_command_line.h"
#include "app/win32/win32_dialog.h"
#include "app/win32/win32_event_loop.h"
#include "app/win32/window_picture.h"
#include "bench/fleet_picture_scenario.h"
#include "platform/win32/wide_text.h"
#include "tests/support/temp_dir.h"

namespace {

// Wider than the template, so that the outcomes can be read.
constexpr int EXTRA_WIDTH = 220;

int HeightOf(HWND hWnd) {
    RECT rect;
    GetWindowRect(hWnd, &rect);
    return rect.bottom - rect.top;
}

// The window grown until the table shows every row without scrolling.
void ShowEveryRow(const CWin32DialogHost& window) {
    const HWND hTable = window.Control(IDC_FLEET_TABLE);
    RECT row;
    ListView_GetItemRect(hTable, 0, &row, LVIR_BOUNDS);
    RECT inside;
    GetClientRect(hTable, &inside);
    const int nNeeded = HeightOf(ListView_GetHeader(hTable)) +
                        ListView_GetItemCount(hTable) * (row.bottom - row.top) +
                        GetSystemMetrics(SM_CYHSCROLL) + HeightOf(hTable) - inside.bottom;
    RECT frame;
    GetWindowRect(window.Window(), &frame);
    SetWindowPos(window.Window(), nullptr, 0, 0, frame.right - frame.left + EXTRA_WIDTH,
                 frame.bottom - frame.top + std::max(0, nNeeded - HeightOf(hTable)),
                 SWP_NOMOVE | SWP_NOZORDER);
}

// The next step, with Start clicked when it is Start.
PictureStep Watch(CWin32Dialog<CFleetWindowDlg>& window) {
    const PictureStep eStep = NextPictureStep(window);
    if (eStep == PictureStep::Start) {
        ShowEveryRow(window);
        SendMessageW(window.Control(IDC_FLEET_START), BM_CLICK, 0, 0);
        window.FocusControl(IDC_FLEET_TABLE);
    }
    return eStep;
}

bool ParsePort(std::string_view strText, std::uint16_t* puPort) {
    const auto [pEnd, error] =
        std::from_chars(strText.data(), strText.data() + strText.size(), *puPort);
    return error == std::errc() && pEnd == strText.data() + strText.size() && *puPort != 0;
}

}  // namespace

int main(int argc, char** argv) {
    const CUtf8CommandLine commandLine(argc, argv);
    std::uint16_t uPort = 0;
    if (commandLine.Argc() != 3 || !ParsePort(commandLine.Argv()[1], &uPort)) {
        std::fputs("usage: fleet_window_picture_win32 PORT OUTPUT_PNG\n", stderr);
        return 2;
    }
    const char* pszOutput = commandLine.Argv()[2];
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const CTempDir folder;
    CWin32Dialog<CFleetWindowDlg> window(WritePictureRun(folder.Path().string(), uPort));
    if (!window.Create()) {
        std::fputs("cannot make the window\n", stderr);
        return 1;
    }
    CWin32EventLoop watchLoop;
    PictureStep eStep = PictureStep::Wait;
    watchLoop.SetTimer(PICTURE_WATCH_MS, TimerKind::Periodic,
                       [&window, &eStep] { eStep = Watch(window); });
    MSG msg;
    while (eStep != PictureStep::Take && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window.Window(), &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (eStep != PictureStep::Take || !SaveWindowPicture(window.Window(), WideText(pszOutput))) {
        std::fprintf(stderr, "cannot write %s\n", pszOutput);
        return 1;
    }
    std::printf("%s\n", pszOutput);
    return 0;
}
