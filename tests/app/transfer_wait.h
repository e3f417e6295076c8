#pragma once

// How long a test waits for a transfer on loopback to end before it gives up.
inline constexpr int TRANSFER_WAIT_MS = 20000;
