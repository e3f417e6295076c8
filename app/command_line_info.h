#pragma once

// The reader of a program's command line. ParseCommandLine feeds it every parameter after the
// program name, in order: the text with a leading "-" or "/" removed, bFlag true when such a
// marker was removed, and bLast true for the last parameter.
class CCommandLineInfo {
public:
    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // This program acts on no document and no shell command, so the base reading takes nothing
    // from the parameters; readers pick out what they need and pass every parameter on here.
    virtual void ParseParam(const char* pszParam, bool bFlag, bool bLast);
};

// argv[0] is the program name; argv holds argc parameters in all.
void ParseCommandLine(CCommandLineInfo& rCmdInfo, int argc, const char* const* argv);
