#include <windows.h>

#include "platform/interrupt_handlers.h"

namespace {

// Set while no watch hears. The system ends the process as soon as the handler of a console's
// close returns, so that handler holds on until the watch stops hearing, which it does when it
// goes: the loop has then done what the interruption set off. The system's own bound on the wait
// still applies. Made once and kept for the life of the process, so that a handler still waiting
// never meets a closed handle.
HANDLE WatchGoneEvent() {
    static const HANDLE s_hGone = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    return s_hGone;
}

// Runs on a thread that the system starts for the event, never on the loop's thread.
BOOL WINAPI OnConsoleEvent(DWORD dwCtrlType) {
    if (dwCtrlType != CTRL_C_EVENT && dwCtrlType != CTRL_BREAK_EVENT &&
        dwCtrlType != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    HearInterrupt();
    if (dwCtrlType == CTRL_CLOSE_EVENT) {
        WaitForSingleObject(WatchGoneEvent(), INFINITE);
    }
    return TRUE;
}

}  // namespace

// The handlers of a console are called newest first until one takes the event, so the ones that
// were there before are back as soon as this one is removed.
void AddInterruptHandlers() {
    ResetEvent(WatchGoneEvent());
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RemoveInterruptHandlers() {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    SetEvent(WatchGoneEvent());
}
