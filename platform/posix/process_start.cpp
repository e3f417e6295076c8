#include "platform/process_start.h"

#include <csignal>

void PrepareProcess() {
    std::signal(SIGPIPE, SIG_IGN);
}
