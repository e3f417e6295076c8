/*
 * Adds the inspect command, which checks one image and can write out its decoded body. The report
 * goes to standard output and the problems found to standard error, while the exit status follows
 * the verdict of InspectImage alone.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/inspection_report.h"
#include "cli/option_checks.h"
#include "image/image_inspector.h"

namespace {

struct CInspectLine {
    std::string strImage;
    std::string strExtract;
};

int RunInspect(const CInspectLine& line) {
    const char* pszImage = line.strImage.c_str();
    // NonEmpty refuses an empty OUT on the command line, so an empty string here means that
    // --extract was not given.
    const char* pszExtract = line.strExtract.empty() ? nullptr : line.strExtract.c_str();
    CImageInspection inspection;
    const bool bValid = InspectImage(pszImage, pszExtract, &inspection);
    WriteInspectionReport(pszImage, pszExtract, inspection, stdout);
    for (const std::string& strProblem : inspection.vecProblems) {
        std::fprintf(stderr, "inspect: %s\n", strProblem.c_str());
    }
    return bValid ? EXIT_DONE : EXIT_FAILED;
}

}  // namespace

void AddInspectCommand(CLI::App& app, int* pnExit) {
    auto pLine = std::make_shared<CInspectLine>();
    CLI::App* pCommand =
        app.add_subcommand("inspect", "Check an upgrade image: header, CRC and a compressed body");
    AddOperand(*pCommand, "IMAGE", pLine->strImage, "The image file");
    pCommand
        ->add_option("--extract", pLine->strExtract,
                     "Write the decoded body to OUT, only when the image is valid")
        ->type_name("OUT")
        ->check(NonEmpty());
    // The captured pointer keeps the line alive after this function returns; CLI11 fills its
    // fields during the parse, before it runs the callback.
    pCommand->callback([pLine, pnExit] { *pnExit = RunInspect(*pLine); });
}
