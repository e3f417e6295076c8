/*
 * Builds the command line of voipupgrade-cli, parses it and turns the outcome into the exit
 * status. The commands run from their callbacks within app.parse and leave their status in nExit;
 * what CLI11 throws is answered here, either as a request for help or version or as a usage error.
 */
#include "cli/command_line.h"

#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/kind_words.h"

namespace {

// One line a command, in the order of the commands.
std::string UsageLines() {
    // The kinds are taken from KindWords, so that the usage does not keep a list of its own.
    const std::string strKinds = KindWords();
    const std::string strTransfer = "[--port N] [--blksize N|auto] [--windowsize N] [--tsize]";
    const std::string strSend = "[--final-wait SECONDS] [--accept-other-address]";
    return "usage: voipupgrade-cli put " + strTransfer + "\n               " + strSend +
           " HOST FILE\n"
           "       voipupgrade-cli get " +
           strTransfer +
           "\n               [--accept-other-address] HOST REMOTE DIR\n"
           "       voipupgrade-cli upgrade " +
           strTransfer + "\n               " + strSend + " --type " + strKinds +
           "\n"
           "               [--parallel N] [--retries N] [--json] [--hosts FILE] [HOST...] FILE\n"
           "       voipupgrade-cli pack --type " +
           strKinds +
           " FILE\n"
           "       voipupgrade-cli inspect IMAGE [--extract OUT]\n"
           "       voipupgrade-cli --help | --version | COMMAND --help\n";
}

// Prints the reason first and then the usage of all commands, both to standard error, so that
// standard output stays empty for a script that reads it.
int UsageError(const CLI::ParseError& error) {
    std::fprintf(stderr, "voipupgrade-cli: %s\n%s", error.what(), UsageLines().c_str());
    return EXIT_USAGE;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app(
        "Upgrades the software of a VoIP gateway over TFTP, and packs and inspects "
        "upgrade images.",
        "voipupgrade-cli");
    // The same options on every system: on Windows CLI11 would otherwise also read "/name" as an
    // option, where it is a path from the root of the drive. The commands inherit it.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string("voipupgrade-cli ") + VOIP_VERSION);
    // Exactly one command has to be named; a line without one is a parse error and ends with
    // status 2.
    app.require_subcommand(1);
    app.footer("Exit status: 0 done, 1 failed (the last line says why), 2 usage error.");
    // The callbacks write through this address during the parse, so the variable has to outlive
    // app.parse.
    int nExit = EXIT_DONE;
    AddTransferCommands(app, &nExit);
    AddPackCommand(app, &nExit);
    AddInspectCommand(app, &nExit);
    // The order of the handlers matters: the help and version requests derive from CLI::ParseError
    // too, and if that were caught first, --help would end as a usage error. The last handler also
    // receives the CLI::ValidationError that a command throws while it runs, as upgrade does for a
    // bad host.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        return UsageError(error);
    }
    return nExit;
}
