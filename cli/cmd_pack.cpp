#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "image/prepare_upgrade_file.h"
#include "image/upgrade_type_names.h"

namespace {

constexpr const char* PACK_USAGE =
    "usage: voipupgrade-cli pack --type firmware|voice-coders|h323-stack FILE\n";

// Fills the type and the file from "--type TYPE FILE" in any order; false on anything else.
bool ParsePackArguments(int argc, char** argv, UpgradeFileType* peType, const char** ppszFile) {
    bool bHaveType = false;
    *ppszFile = nullptr;
    for (int nArg = 1; nArg < argc; ++nArg) {
        if (std::strcmp(argv[nArg], "--type") == 0 && nArg + 1 < argc && !bHaveType) {
            bHaveType = ParseUpgradeFileTypeName(argv[++nArg], peType);
            if (!bHaveType) {
                return false;
            }
        } else if (argv[nArg][0] != '-' && *ppszFile == nullptr) {
            *ppszFile = argv[nArg];
        } else {
            return false;
        }
    }
    return bHaveType && *ppszFile != nullptr;
}

}  // namespace

int RunPackCommand(int argc, char** argv) {
    UpgradeFileType eType = UpgradeFileType::Firmware;
    const char* pszFile = nullptr;
    if (!ParsePackArguments(argc, argv, &eType, &pszFile)) {
        std::fputs(PACK_USAGE, stderr);
        return EXIT_USAGE;
    }
    std::FILE* pFile = std::fopen(pszFile, "rb");
    if (pFile == nullptr) {
        std::fprintf(stderr, "pack: cannot open %s: %s\n", pszFile, std::strerror(errno));
        return EXIT_FAILED;
    }
    std::fclose(pFile);
    const char* pszImage = PrepareUpgradeFile(pszFile, eType);
    if (pszImage == nullptr) {
        std::fprintf(stderr, "pack: could not make the %s image of %s\n",
                     UpgradeFileTypeName(eType), pszFile);
        return EXIT_FAILED;
    }
    std::printf("%s\n", pszImage);
    return EXIT_DONE;
}
