#include "app/win32/utf8_command_line.h"

#include <windows.h>

#include <shellapi.h>

#include "app/win32/wide_text.h"

CUtf8CommandLine::CUtf8CommandLine() {
    int nCount = 0;
    LPWSTR* ppszArgs = CommandLineToArgvW(GetCommandLineW(), &nCount);
    if (ppszArgs == nullptr) {
        return;
    }
    m_vecArgs.reserve(static_cast<std::size_t>(nCount));
    for (int nArg = 0; nArg < nCount; ++nArg) {
        m_vecArgs.push_back(Utf8Text(ppszArgs[nArg]));
    }
    LocalFree(ppszArgs);
    for (const std::string& strArg : m_vecArgs) {
        m_vecArgv.push_back(strArg.c_str());
    }
}
