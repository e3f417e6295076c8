#pragma once

// Parses the command line of voipupgrade-cli and runs the command it names; the process's exit
// status. --help and --version print to standard output and exit 0; a line that does not parse
// prints why and the usage to standard error and exits 2.
int RunCommandLine(int argc, char** argv);
