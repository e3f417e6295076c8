#include "platform/terminal.h"

#include <io.h>
#include <windows.h>

#include "platform/win32/console_settings.h"

// The progress line moves the cursor with the escape sequences of a terminal, which a console
// follows only in virtual-terminal mode: a console is taken for a terminal once that mode is on,
// and one that cannot turn it on (Windows before 10) gets the plain lines a file gets. The mode
// is the console's: it is put back as it was when the program ends.
bool IsTerminal(std::FILE* pStream) {
    const auto hStream = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(pStream)));
    DWORD dwMode = 0;
    if (hStream == INVALID_HANDLE_VALUE || GetConsoleMode(hStream, &dwMode) == 0) {
        return false;
    }
    return (dwMode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           ChangeConsoleMode(hStream, dwMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

// A process is attached to one console at most, so two streams that write to a console write to
// the same one.
bool ShareTerminal(std::FILE* pFirst, std::FILE* pSecond) {
    return IsTerminal(pFirst) && IsTerminal(pSecond);
}
