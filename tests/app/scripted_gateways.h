#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "tests/support/fake_tftp_server.h"

// The gateways of a fleet window's tests, in this order, each at its own loopback address and all
// at one port: one that completes, one silent from the first request on, one that refuses every
// request, and one whose answers to packets 2 to nSlowUntil each come uSlowMs late.
enum ScriptedGateway : std::size_t { Completes, Silent, Refuses, Slow, SCRIPTED_GATEWAYS };

// vecAddresses holds SCRIPTED_GATEWAYS addresses; fewer servers come back when no port was free at
// every address.
std::vector<std::unique_ptr<CFakeTftpServer>> StartScriptedGateways(
    IEventLoop& loop, const std::vector<std::string>& vecAddresses, unsigned nSlowUntil,
    std::uint32_t uSlowMs);
