// The Win32 fleet window with a long table, the steps of bench/fleet_window_rows.cpp under Wine
// (bench/fleet_window_rows.sh --windows): ROWS gateways pasted into the add box, added at once,
// every row drawn again as a redraw during a run does it, a scroll to the end, and every row
// selected and removed. Prints the same "STEP longest_turn_ms N cpu_ms C step_us S rows R" lines.
// A list view paints when the loop comes to it, so the redraw and the scroll end with the table
// painted at once: their step_us holds the paint, as a run's own redraw pays it.
// Usage: fleet_window_rows_win32 ROWS

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/fleet_window_dlg.h"
#include "app/resource.h"
#include "app/win32/utf8_command_line.h"
#include "app/win32/win32_dialog.h"
#include "app/win32/win32_event_loop.h"
#include "bench/host_lines.h"

namespace {

// Long enough for the window's paints and its 250 ms redraw to come after a step.
constexpr std::uint32_t SETTLE_MS = 400;
constexpr std::uint32_t TICK_MS = 5;

std::int64_t NowNs() {
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return count.QuadPart / frequency.QuadPart * 1000000000 +
           count.QuadPart % frequency.QuadPart * 1000000000 / frequency.QuadPart;
}

// The CPU time that this thread has used, in nanoseconds.
std::int64_t ThreadCpuNs() {
    FILETIME created;
    FILETIME ended;
    FILETIME kernel;
    FILETIME user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    const auto hundredNs = [](const FILETIME& time) {
        return static_cast<std::int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    };
    return (hundredNs(kernel) + hundredNs(user)) * 100;
}

// The longest time between two turns of the thread's loop that a 5 ms timer saw, and the CPU time
// that the thread used in it, as bench/loop_gaps.h measures the Qt loop.
class CWin32LoopGaps {
public:
    explicit CWin32LoopGaps(IEventLoop& loop) {
        loop.SetTimer(TICK_MS, TimerKind::Periodic, [this] { Turn(); });
    }

    void Start() {
        m_nLastNs = NowNs();
        m_nCpuNs = ThreadCpuNs();
        m_nLongestNs = 0;
        m_nLongestCpuNs = 0;
    }
    std::int64_t LongestGapMs() const { return m_nLongestNs / 1000000; }
    std::int64_t CpuInLongestGapMs() const { return m_nLongestCpuNs / 1000000; }

private:
    void Turn() {
        const std::int64_t nNowNs = NowNs();
        const std::int64_t nCpuNs = ThreadCpuNs();
        if (nNowNs - m_nLastNs > m_nLongestNs) {
            m_nLongestNs = nNowNs - m_nLastNs;
            m_nLongestCpuNs = nCpuNs - m_nCpuNs;
        }
        m_nLastNs = nNowNs;
        m_nCpuNs = nCpuNs;
    }

    std::int64_t m_nLastNs = 0;
    std::int64_t m_nCpuNs = 0;
    std::int64_t m_nLongestNs = 0;
    std::int64_t m_nLongestCpuNs = 0;
};

struct CStep {
    const char* pszName;
    std::function<void()> fnRun;
};

// Runs the steps one after the other, each in a turn of its own once the window has settled, and
// ends the loop after the last.
class CStepRunner {
public:
    CStepRunner(IEventLoop& loop, const std::vector<CStep>& vecSteps, const CGatewayTable& table)
        : m_loop(loop), m_vecSteps(vecSteps), m_table(table), m_gaps(loop) {}

    void RunAfterSettling() {
        m_loop.SetTimer(SETTLE_MS, TimerKind::OneShot, [this] { RunNext(); });
    }

private:
    void RunNext() {
        if (m_uNext == m_vecSteps.size()) {
            PostQuitMessage(0);
            return;
        }
        m_gaps.Start();
        const std::int64_t nStartNs = NowNs();
        m_vecSteps[m_uNext].fnRun();
        m_nStepUs = (NowNs() - nStartNs) / 1000;
        m_loop.SetTimer(SETTLE_MS, TimerKind::OneShot, [this] { Report(); });
    }

    void Report() {
        std::printf("%s longest_turn_ms %lld cpu_ms %lld step_us %lld rows %zu\n",
                    m_vecSteps[m_uNext].pszName, static_cast<long long>(m_gaps.LongestGapMs()),
                    static_cast<long long>(m_gaps.CpuInLongestGapMs()),
                    static_cast<long long>(m_nStepUs), m_table.RowCount());
        std::fflush(stdout);
        ++m_uNext;
        RunAfterSettling();
    }

    IEventLoop& m_loop;
    const std::vector<CStep>& m_vecSteps;
    const CGatewayTable& m_table;
    CWin32LoopGaps m_gaps;
    std::size_t m_uNext = 0;
    std::int64_t m_nStepUs = 0;
};

void Click(const CWin32DialogHost& window, int nId) {
    SendMessageW(window.Control(nId), BM_CLICK, 0, 0);
}

std::vector<CStep> Steps(CWin32Dialog<CFleetWindowDlg>& window, int nRows) {
    const HWND hTable = window.Control(IDC_FLEET_TABLE);
    return {
        {"paste",
         [&window, nRows] { window.SetControlText(IDC_FLEET_NEW_GATEWAYS, HostLines(nRows)); }},
        {"add", [&window] { Click(window, IDC_FLEET_ADD); }},
        {"refresh",
         [&window, hTable] {
             for (std::size_t uRow = 0; uRow < window.Gateways().RowCount(); ++uRow) {
                 window.RefreshTableRows(IDC_FLEET_TABLE, uRow, uRow);
             }
             UpdateWindow(hTable);
         }},
        {"scroll_to_end",
         [hTable] {
             ListView_EnsureVisible(hTable, ListView_GetItemCount(hTable) - 1, FALSE);
             UpdateWindow(hTable);
         }},
        {"select_all_remove",
         [&window, hTable] {
             ListView_SetItemState(hTable, -1, LVIS_SELECTED, LVIS_SELECTED);
             Click(window, IDC_FLEET_REMOVE);
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    const CUtf8CommandLine commandLine(argc, argv);
    if (commandLine.Argc() != 2) {
        std::fputs("usage: fleet_window_rows_win32 ROWS\n", stderr);
        return 2;
    }
    const int nRows = std::stoi(commandLine.Argv()[1]);
    CWin32Dialog<CFleetWindowDlg> window(CFleetWindowStart{});
    if (!window.Create()) {
        std::fputs("cannot make the window\n", stderr);
        return 1;
    }
    CWin32EventLoop benchLoop;
    const std::vector<CStep> vecSteps = Steps(window, nRows);
    CStepRunner runner(benchLoop, vecSteps, window.Gateways());
    runner.RunAfterSettling();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window.Window(), &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (window.Gateways().RowCount() != 0) {
        std::fputs("the rows were not all removed\n", stderr);
        return 1;
    }
    return 0;
}
