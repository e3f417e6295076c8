#include "platform/process_start.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/win32/console_settings.h"
#include "platform/win32/wide_text.h"

namespace {

// What the runtime's own start-up hands its argument splitter; the headers keep both to the
// start-up code.
struct CStartupInfo {
    int nNewMode;
};

}  // namespace

extern "C" int __wgetmainargs(int* pArgc, wchar_t*** pppArgv, wchar_t*** pppEnv, int nWildcards,
                              CStartupInfo* pStartup);

// A write to a reader that went away fails on Windows without a signal. The console shows the
// programs' UTF-8 text as such only when told to (and is told its own code page again when the
// program ends), and the output streams are made binary: in
// text mode the runtime would turn each "\n" into "\r\n", and the engine's reports, which end
// their lines in "\r\n" themselves, would reach a script with "\r\r\n". The runtime's argv is
// in the ANSI code page, which holds few of the letters a file's name may have: the arguments are
// taken again from the runtime's splitter in its wide form, which splits the command line as the
// narrow argv was split (without expanding wildcards, as the start-up does not) and, unlike the
// shell's splitter, does not load the shell and the window manager into every program at start.
std::vector<std::string> PrepareProcess(int argc, char** argv) {
    ChangeConsoleCodePage(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    int nCount = 0;
    wchar_t** ppWideArgs = nullptr;
    wchar_t** ppWideEnv = nullptr;
    CStartupInfo startup{};
    if (__wgetmainargs(&nCount, &ppWideArgs, &ppWideEnv, 0, &startup) < 0 ||
        ppWideArgs == nullptr) {
        return {argv, argv + argc};
    }
    std::vector<std::string> vecArgs;
    for (int nIndex = 0; nIndex < nCount; ++nIndex) {
        vecArgs.push_back(Utf8Text(ppWideArgs[nIndex]));
    }
    return vecArgs;
}
