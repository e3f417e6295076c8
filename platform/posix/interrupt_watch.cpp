#include <csignal>

#include "platform/interrupt_handlers.h"

namespace {

// The handlers that were there before the watch, put back when it goes; one watch at a time.
struct sigaction oldInt {};
struct sigaction oldTerm {};

void OnSignal(int /*nSignal*/) {
    HearInterrupt();
}

}  // namespace

void AddInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);
}

void RemoveInterruptHandlers() {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
}
