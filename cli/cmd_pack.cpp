/*
 * Adds the pack command, which makes the upgrade image of a file and prints the image's path.
 * RunPack first tries to open the file, then lets PrepareUpgradeFile do the work while an
 * interrupt watch listens.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/kind_words.h"
#include "cli/option_checks.h"
#include "image/prepare_upgrade_file.h"
#include "platform/file.h"
#include "platform/interrupt_watch.h"
#include "platform/poll_event_loop.h"

namespace {

struct CPackLine {
    std::string strType;
    std::string strFile;
};

int RunPack(const CPackLine& line) {
    // Dereferenced without a test, so strType must be a word that KindOfTypeOption finds.
    const CUpgradeKind& kind = *KindOfTypeOption(line.strType.c_str());
    const char* pszFile = line.strFile.c_str();
    CFile file;
    // Opened only to tell why it cannot be read: PrepareUpgradeFile reports a failure as nothing
    // more than an empty path.
    if (!file.Open(pszFile, CFile::Mode::Read)) {
        std::fprintf(stderr, "pack: cannot open %s: %s\n", pszFile, file.ErrorText());
        return EXIT_FAILED;
    }
    file.Close();
    // Only the watch's flag is asked, by the preparation between blocks; the loop never turns.
    CPollEventLoop loop;
    const CInterruptWatch interrupt(loop, [] {});
    const std::string strImage = PrepareUpgradeFile(pszFile, kind.eType, CInterruptWatch::Heard);
    // Asked before the plain failure, since both leave the path empty. An interruption that comes
    // once the image is made changes nothing: the path is printed and the command succeeds.
    if (strImage.empty() && CInterruptWatch::Heard()) {
        std::fprintf(stderr, "pack: interrupted while making the %s image of %s\n", kind.pszWord,
                     pszFile);
        return EXIT_FAILED;
    }
    if (strImage.empty()) {
        std::fprintf(stderr, "pack: could not make the %s image of %s\n", kind.pszWord, pszFile);
        return EXIT_FAILED;
    }
    std::printf("%s\n", strImage.c_str());
    return EXIT_DONE;
}

}  // namespace

void AddPackCommand(CLI::App& app, int* pnExit) {
    auto pLine = std::make_shared<CPackLine>();
    CLI::App* pCommand = app.add_subcommand(
        "pack", "Write the upgrade image of FILE beside it (NAME.~~~) and print its path");
    AddKindOption(*pCommand, pLine->strType);
    AddOperand(*pCommand, "FILE", pLine->strFile, "The operator's file");
    pCommand->callback([pLine, pnExit] { *pnExit = RunPack(*pLine); });
}
