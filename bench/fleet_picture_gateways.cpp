// The gateways of the fleet window's picture (fleet_picture_scenario.h) in a process of their own,
// for a window that runs under Wine: Wine sends a datagram from 127.0.0.62 as one from 127.0.0.1,
// so gateways inside its process could not be told apart. Prints their port once they listen and
// serves until SIGTERM or Ctrl-C.
// Usage: fleet_picture_gateways

#include <cstdio>

#include "bench/fleet_picture_scenario.h"
#include "platform/interrupt_watch.h"
#include "platform/poll_event_loop.h"

int main() {
    CPollEventLoop loop;
    const auto vecServers = StartPictureGateways(loop);
    if (vecServers.empty()) {
        std::fputs("no port free at every address\n", stderr);
        return 1;
    }
    std::printf("%u\n", static_cast<unsigned>(vecServers.front()->Port()));
    std::fflush(stdout);
    const CInterruptWatch interrupt(loop, [] {});
    loop.RunUntil([] { return CInterruptWatch::Heard(); });
    return 0;
}
