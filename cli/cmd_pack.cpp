#include <cstdio>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "image/prepare_upgrade_file.h"
#include "image/upgrade_type_names.h"
#include "platform/file.h"

int RunPackCommand(int argc, char** argv) {
    const std::optional<CCommandArgs> args = SplitArgs(argc, argv, {"--type"});
    UpgradeFileType eType = UpgradeFileType::Firmware;
    const char* pszType = args ? args->Option("--type") : nullptr;
    if (!args || args->positionals.size() != 1 || pszType == nullptr ||
        !ParseUpgradeFileTypeName(pszType, &eType)) {
        std::fputs("usage: voipupgrade-cli pack --type firmware|voice-coders|h323-stack FILE\n",
                   stderr);
        return EXIT_USAGE;
    }
    const char* pszFile = args->positionals[0];
    CFile file;
    if (!file.Open(pszFile, CFile::Mode::Read)) {
        std::fprintf(stderr, "pack: cannot open %s: %s\n", pszFile, file.ErrorText());
        return EXIT_FAILED;
    }
    file.Close();
    const char* pszImage = PrepareUpgradeFile(pszFile, eType);
    if (pszImage == nullptr) {
        std::fprintf(stderr, "pack: could not make the %s image of %s\n", pszType, pszFile);
        return EXIT_FAILED;
    }
    std::printf("%s\n", pszImage);
    return EXIT_DONE;
}
