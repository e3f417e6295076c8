#pragma once

#include <CLI/CLI.hpp>

// The commands of voipupgrade-cli. Each adds itself to the command line with its options; once
// the line is parsed, the command that was named runs and leaves the process's exit status in
// *pnExit: 0 done, 1 failed. A line that does not parse is a usage error, 2.

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// What standard error says when standard output could not be written, as when its reader is gone.
inline constexpr const char* OUTPUT_FAILED_TEXT =
    "voipupgrade-cli: standard output could not be written; the transfers under way were ended\n";

void AddTransferCommands(CLI::App& app, int* pnExit);
void AddPackCommand(CLI::App& app, int* pnExit);
void AddInspectCommand(CLI::App& app, int* pnExit);
