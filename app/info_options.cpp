/*
 * Looks through the parameters for the two informational options and prints the answer.
 */
#include "app/info_options.h"

#include <cstdio>
#include <cstring>

bool AnswerInfoOption(int argc, const char* const* argv, const CProgramInfo& info) {
    // Starts past the program's name; the first match wins, so "--version --help" prints only the
    // version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(info.pszHelp, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", info.pszName, VOIP_VERSION);
            return true;
        }
    }
    return false;
}
