/*
 * Hands on the parameters from argv[1], removing one marker at most: "--x" arrives as "-x" and "-"
 * as an empty text, both with bFlag true.
 */
#include "app/command_line_info.h"

void CCommandLineInfo::ParseParam(const char* /*pszParam*/, bool /*bFlag*/, bool /*bLast*/) {}

void ParseCommandLine(CCommandLineInfo& rCmdInfo, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* pszParam = argv[i];
        const bool bFlag = pszParam[0] == '-' || pszParam[0] == '/';
        rCmdInfo.ParseParam(bFlag ? pszParam + 1 : pszParam, bFlag, i + 1 == argc);
    }
}
