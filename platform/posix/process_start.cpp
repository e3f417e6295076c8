#include "platform/process_start.h"

#include <csignal>

// The arguments come as the system gave them: UTF-8 wherever the locale is.
std::vector<std::string> PrepareProcess(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    return {argv, argv + argc};
}
