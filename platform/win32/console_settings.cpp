#include "platform/win32/console_settings.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct CSavedMode {
    HANDLE hOutput;
    DWORD dwMode;
};

// A program changes the modes of its standard output and error; a few more are room to spare.
constexpr int MOST_SAVED_MODES = 4;

// Plain data under a lock that needs no destruction: the handler of a console event runs on a
// thread of its own and may come while the program ends, after every destructor.
SRWLOCK srwSaved = SRWLOCK_INIT;
UINT uSavedCodePage = 0;  // 0 while the code page is as it was
CSavedMode savedModes[MOST_SAVED_MODES] = {};
int nSavedModes = 0;

class CSavedLock {
public:
    CSavedLock() { AcquireSRWLockExclusive(&srwSaved); }
    ~CSavedLock() { ReleaseSRWLockExclusive(&srwSaved); }
    CSavedLock(const CSavedLock&) = delete;
    CSavedLock& operator=(const CSavedLock&) = delete;
};

// The text already written is shown first, in the code page it was written for; the modes go
// back newest first, so that a screen buffer reached through two handles ends as it began.
void RestoreConsole() {
    std::fflush(nullptr);
    const CSavedLock lock;
    for (int nMode = nSavedModes - 1; nMode >= 0; --nMode) {
        SetConsoleMode(savedModes[nMode].hOutput, savedModes[nMode].dwMode);
    }
    nSavedModes = 0;
    if (uSavedCodePage != 0) {
        SetConsoleOutputCP(uSavedCodePage);
        uSavedCodePage = 0;
    }
}

// Called last of the program's handlers, so only for an event that none of the others took:
// the system then ends the process at once, without exit().
BOOL WINAPI OnUntakenConsoleEvent(DWORD /*dwCtrlType*/) {
    RestoreConsole();
    return FALSE;
}

// Once, at the first change, which the process's start makes before anything else: registered
// before any later atexit() and destructor, the restoring runs after them, and the handler after
// every handler of the program's own.
void RestoreAtTheEnd() {
    [[maybe_unused]] static const bool s_bRegistered = [] {
        SetConsoleCtrlHandler(OnUntakenConsoleEvent, TRUE);
        return std::atexit(RestoreConsole) == 0;
    }();
}

}  // namespace

bool ChangeConsoleCodePage(UINT uCodePage) {
    const UINT uCurrent = GetConsoleOutputCP();
    if (uCurrent == 0) {
        return false;
    }
    RestoreAtTheEnd();
    {
        const CSavedLock lock;
        if (uSavedCodePage == 0) {
            uSavedCodePage = uCurrent;
        }
    }
    return SetConsoleOutputCP(uCodePage) != 0;
}

bool ChangeConsoleMode(HANDLE hOutput, DWORD dwMode) {
    DWORD dwCurrent = 0;
    if (GetConsoleMode(hOutput, &dwCurrent) == 0) {
        return false;
    }
    RestoreAtTheEnd();
    {
        const CSavedLock lock;
        bool bSaved = false;
        for (int nMode = 0; nMode < nSavedModes; ++nMode) {
            bSaved = bSaved || savedModes[nMode].hOutput == hOutput;
        }
        // A change that could not be put back is not made.
        if (!bSaved && nSavedModes == MOST_SAVED_MODES) {
            return false;
        }
        if (!bSaved) {
            savedModes[nSavedModes++] = CSavedMode{hOutput, dwCurrent};
        }
    }
    return SetConsoleMode(hOutput, dwMode) != 0;
}
