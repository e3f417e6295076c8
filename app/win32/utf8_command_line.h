#pragma once

#include <string>
#include <vector>

// The process's command line split into its arguments as the system splits it, in UTF-8: the
// narrow argv of the C runtime holds them in the ANSI code page, which loses what it cannot spell.
class CUtf8CommandLine {
public:
    CUtf8CommandLine();
    CUtf8CommandLine(const CUtf8CommandLine&) = delete;
    CUtf8CommandLine& operator=(const CUtf8CommandLine&) = delete;

    int Argc() const { return static_cast<int>(m_vecArgv.size()); }
    const char* const* Argv() const { return m_vecArgv.data(); }

private:
    std::vector<std::string> m_vecArgs;
    std::vector<const char*> m_vecArgv;
};
