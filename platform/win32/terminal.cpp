#include "platform/terminal.h"

#include <io.h>
#include <windows.h>

bool IsTerminal(std::FILE* pStream) {
    const auto hStream = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(pStream)));
    DWORD dwMode = 0;
    return hStream != INVALID_HANDLE_VALUE && GetConsoleMode(hStream, &dwMode) != 0;
}

// A process is attached to one console at most, so two streams that write to a console write to
// the same one.
bool ShareTerminal(std::FILE* pFirst, std::FILE* pSecond) {
    return IsTerminal(pFirst) && IsTerminal(pSecond);
}
