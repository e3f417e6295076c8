#include "cli/command_line.h"
#include "platform/process_start.h"

int main(int argc, char** argv) {
    // A reader that goes away must not end the program in the middle of a transfer: the failed
    // write is noticed and the transfers end as on an interruption.
    PrepareProcess();
    return RunCommandLine(argc, argv);
}
