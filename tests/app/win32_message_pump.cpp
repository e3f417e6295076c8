/*
 * Checks the condition, sleeps until a message arrives or the deadline passes, then empties the
 * queue before checking again.
 */
#include "tests/app/win32_message_pump.h"

#include <windows.h>

bool PumpMessagesUntil(const std::function<bool()>& fnDone, int nMaxMs) {
    const ULONGLONG uDeadline = GetTickCount64() + static_cast<ULONGLONG>(nMaxMs);
    while (!fnDone()) {
        const ULONGLONG uNow = GetTickCount64();
        if (uNow >= uDeadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(uDeadline - uNow),
                                  QS_ALLINPUT);
        MSG msg;
        // Drained completely, because the wait above does not wake for messages that were already
        // seen in the queue.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}
