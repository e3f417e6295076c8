#include <cstdio>
#include <cstring>

#include "cli/commands.h"

namespace {

struct CCommand {
    const char* pszName;
    int (*pfnRun)(int argc, char** argv);
};

constexpr CCommand COMMANDS[] = {
    {"put", RunPutCommand},   {"get", RunGetCommand},         {"upgrade", RunUpgradeCommand},
    {"pack", RunPackCommand}, {"inspect", RunInspectCommand},
};

constexpr const char* USAGE =
    "usage: voipupgrade-cli put [--port N] HOST FILE\n"
    "       voipupgrade-cli get [--port N] HOST REMOTE DIR\n"
    "       voipupgrade-cli upgrade [--port N] --type firmware|voice-coders|h323-stack HOST FILE\n"
    "       voipupgrade-cli pack --type firmware|voice-coders|h323-stack FILE\n"
    "       voipupgrade-cli inspect IMAGE [--extract OUT]\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        for (const CCommand& command : COMMANDS) {
            if (std::strcmp(argv[1], command.pszName) == 0) {
                return command.pfnRun(argc - 1, argv + 1);
            }
        }
    }
    std::fputs(USAGE, stderr);
    return EXIT_USAGE;
}
