#include <cstdio>
#include <cstring>
#include <string>

#include "cli/commands.h"
#include "image/image_inspector.h"
#include "image/inspection_report.h"

namespace {

constexpr const char* INSPECT_USAGE = "usage: voipupgrade-cli inspect IMAGE [--extract OUT]\n";

// Fills the image and the optional output from "IMAGE [--extract OUT]" in any order.
bool ParseInspectArguments(int argc, char** argv, const char** ppszImage,
                           const char** ppszExtract) {
    *ppszImage = nullptr;
    *ppszExtract = nullptr;
    for (int nArg = 1; nArg < argc; ++nArg) {
        if (std::strcmp(argv[nArg], "--extract") == 0 && nArg + 1 < argc &&
            *ppszExtract == nullptr) {
            *ppszExtract = argv[++nArg];
        } else if (argv[nArg][0] != '-' && *ppszImage == nullptr) {
            *ppszImage = argv[nArg];
        } else {
            return false;
        }
    }
    return *ppszImage != nullptr;
}

}  // namespace

int RunInspectCommand(int argc, char** argv) {
    const char* pszImage = nullptr;
    const char* pszExtract = nullptr;
    if (!ParseInspectArguments(argc, argv, &pszImage, &pszExtract)) {
        std::fputs(INSPECT_USAGE, stderr);
        return EXIT_USAGE;
    }
    CImageInspection inspection;
    const bool bValid = InspectImage(pszImage, pszExtract, &inspection);
    WriteInspectionReport(pszImage, pszExtract, inspection, stdout);
    for (const std::string& strProblem : inspection.vecProblems) {
        std::fprintf(stderr, "inspect: %s\n", strProblem.c_str());
    }
    return bValid ? EXIT_DONE : EXIT_FAILED;
}
