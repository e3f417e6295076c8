#include <cstdio>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/kind_words.h"
#include "cli/transfer_runner.h"
#include "platform/file_checks.h"
#include "tftp/refusal_texts.h"
#include "tftp/tftp_protocol.h"

// put, get and upgrade: one transfer each, with the same checks as the dialogs make before they
// start one, and the same texts.

namespace {

int Usage(const char* pszLine) {
    std::fprintf(stderr, "usage: voipupgrade-cli %s\n", pszLine);
    return EXIT_USAGE;
}

int Refuse(const char* pszText) {
    std::fputs(pszText, stdout);
    std::fflush(stdout);
    return EXIT_FAILED;
}

struct CTransferLine {
    CCommandArgs args;
    std::uint16_t uPort;
};

std::optional<CTransferLine> ParseTransferLine(int argc, char** argv,
                                               std::initializer_list<std::string_view> options,
                                               std::size_t uPositionals) {
    std::optional<CCommandArgs> args = SplitArgs(argc, argv, options);
    if (!args || args->positionals.size() != uPositionals) {
        return std::nullopt;
    }
    const std::optional<std::uint16_t> port = ParsePort(args->Option("--port"), TFTP_SERVER_PORT);
    if (!port) {
        return std::nullopt;
    }
    return CTransferLine{*args, *port};
}

int Upload(const CTransferLine& line, UpgradeFileType eType, bool bPackage) {
    const char* pszHost = line.args.positionals[0];
    const char* pszPath = line.args.positionals[1];
    if (!CanReadFile(pszPath)) {
        return Refuse(FILE_NOT_FOUND_TEXT);
    }
    return CTransferRunner(line.uPort).Upload(pszHost, pszPath, eType, bPackage);
}

}  // namespace

int RunPutCommand(int argc, char** argv) {
    const std::optional<CTransferLine> line = ParseTransferLine(argc, argv, {"--port"}, 2);
    if (!line) {
        return Usage("put [--port N] HOST FILE");
    }
    return Upload(*line, UpgradeFileType::Firmware, false);
}

int RunUpgradeCommand(int argc, char** argv) {
    const std::optional<CTransferLine> line =
        ParseTransferLine(argc, argv, {"--port", "--type"}, 2);
    const CUpgradeKind* pKind = line ? KindOfTypeOption(line->args.Option("--type")) : nullptr;
    if (pKind == nullptr) {
        return Usage(("upgrade [--port N] --type " + KindWords() + " HOST FILE").c_str());
    }
    return Upload(*line, pKind->eType, true);
}

int RunGetCommand(int argc, char** argv) {
    const std::optional<CTransferLine> line = ParseTransferLine(argc, argv, {"--port"}, 3);
    if (!line) {
        return Usage("get [--port N] HOST REMOTE DIR");
    }
    const char* pszDir = line->args.positionals[2];
    if (!PathExists(pszDir)) {
        return Refuse(NO_TARGET_DIRECTORY_TEXT);
    }
    return CTransferRunner(line->uPort)
        .Download(line->args.positionals[0], line->args.positionals[1], pszDir);
}
