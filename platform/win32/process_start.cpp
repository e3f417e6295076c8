#include "platform/process_start.h"

#include <windows.h>

// A write to a reader that went away fails on Windows without a signal, so only the console needs
// setting up: it shows the programs' UTF-8 text as such only when told to.
void PrepareProcess() {
    SetConsoleOutputCP(CP_UTF8);
}
