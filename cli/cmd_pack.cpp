#include <cstdio>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/kind_words.h"
#include "image/prepare_upgrade_file.h"
#include "platform/file.h"

int RunPackCommand(int argc, char** argv) {
    const std::optional<CCommandArgs> args = SplitArgs(argc, argv, {"--type"});
    const CUpgradeKind* pKind = args ? KindOfTypeOption(args->Option("--type")) : nullptr;
    if (!args || args->positionals.size() != 1 || pKind == nullptr) {
        std::fprintf(stderr, "usage: voipupgrade-cli pack --type %s FILE\n", KindWords().c_str());
        return EXIT_USAGE;
    }
    const char* pszFile = args->positionals[0];
    CFile file;
    if (!file.Open(pszFile, CFile::Mode::Read)) {
        std::fprintf(stderr, "pack: cannot open %s: %s\n", pszFile, file.ErrorText());
        return EXIT_FAILED;
    }
    file.Close();
    const char* pszImage = PrepareUpgradeFile(pszFile, pKind->eType);
    if (pszImage == nullptr) {
        std::fprintf(stderr, "pack: could not make the %s image of %s\n", pKind->pszWord, pszFile);
        return EXIT_FAILED;
    }
    std::printf("%s\n", pszImage);
    return EXIT_DONE;
}
