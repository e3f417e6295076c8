#pragma once

// The commands of voipupgrade-cli. Each takes its own argument vector, argv[0] being the command
// word, and returns the process's exit status: 0 done, 1 failed, 2 usage error.

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

int RunPutCommand(int argc, char** argv);
int RunGetCommand(int argc, char** argv);
int RunUpgradeCommand(int argc, char** argv);
int RunPackCommand(int argc, char** argv);
int RunInspectCommand(int argc, char** argv);
