#pragma once

#include <string>
#include <vector>

// The program's arguments in UTF-8, as the process's start-up reads them from the wide command
// line: the narrow argv of the C runtime holds them in the ANSI code page, which loses what it
// cannot spell. Held for the C-style argv that the dialogs' start-up takes.
class CUtf8CommandLine {
public:
    CUtf8CommandLine(int argc, char** argv);
    CUtf8CommandLine(const CUtf8CommandLine&) = delete;
    CUtf8CommandLine& operator=(const CUtf8CommandLine&) = delete;

    int Argc() const { return static_cast<int>(m_vecArgv.size()); }
    const char* const* Argv() const { return m_vecArgv.data(); }

private:
    std::vector<std::string> m_vecArgs;
    std::vector<const char*> m_vecArgv;
};
