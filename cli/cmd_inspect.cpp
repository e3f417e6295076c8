#include <cstdio>
#include <string>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/inspection_report.h"
#include "image/image_inspector.h"

int RunInspectCommand(int argc, char** argv) {
    const std::optional<CCommandArgs> args = SplitArgs(argc, argv, {"--extract"});
    if (!args || args->positionals.size() != 1) {
        std::fputs("usage: voipupgrade-cli inspect IMAGE [--extract OUT]\n", stderr);
        return EXIT_USAGE;
    }
    const char* pszImage = args->positionals[0];
    const char* pszExtract = args->Option("--extract");
    CImageInspection inspection;
    const bool bValid = InspectImage(pszImage, pszExtract, &inspection);
    WriteInspectionReport(pszImage, pszExtract, inspection, stdout);
    for (const std::string& strProblem : inspection.vecProblems) {
        std::fprintf(stderr, "inspect: %s\n", strProblem.c_str());
    }
    return bValid ? EXIT_DONE : EXIT_FAILED;
}
