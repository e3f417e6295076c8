#include <cstdio>
#include <cstring>
#include <string>

#include "cli/commands.h"
#include "cli/kind_words.h"

namespace {

struct CCommand {
    const char* pszName;
    int (*pfnRun)(int argc, char** argv);
};

constexpr CCommand COMMANDS[] = {
    {"put", RunPutCommand},   {"get", RunGetCommand},         {"upgrade", RunUpgradeCommand},
    {"pack", RunPackCommand}, {"inspect", RunInspectCommand},
};

void PrintUsage() {
    const std::string strKinds = KindWords();
    std::fprintf(stderr,
                 "usage: voipupgrade-cli put [--port N] HOST FILE\n"
                 "       voipupgrade-cli get [--port N] HOST REMOTE DIR\n"
                 "       voipupgrade-cli upgrade [--port N] --type %s HOST FILE\n"
                 "       voipupgrade-cli pack --type %s FILE\n"
                 "       voipupgrade-cli inspect IMAGE [--extract OUT]\n",
                 strKinds.c_str(), strKinds.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        for (const CCommand& command : COMMANDS) {
            if (std::strcmp(argv[1], command.pszName) == 0) {
                return command.pfnRun(argc - 1, argv + 1);
            }
        }
    }
    PrintUsage();
    return EXIT_USAGE;
}
