#pragma once

#include <cstdint>

// The environment variable that moves the gateway's TFTP port away from 69, so that a test server
// or a demonstration can listen on an unprivileged port. The command line is not touched by it.
inline constexpr const char* SERVER_PORT_VARIABLE = "VOIPUPGRADE_TFTP_PORT";

// The port of VOIPUPGRADE_TFTP_PORT; 69 when it is unset or empty, and 69 with a warning on
// stderr when it holds anything but a port number.
std::uint16_t ServerPortFromEnvironment();
