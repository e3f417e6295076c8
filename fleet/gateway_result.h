#pragma once

#include <cstdint>
#include <string>

// How one gateway of a fleet ended.
struct CGatewayResult {
    std::string strHost;  // as the operator named it
    bool bComplete = false;
    std::uint64_t uBytes = 0;  // data bytes sent in its last attempt
    std::uint64_t uMs = 0;     // what its attempts took, together
    unsigned nAttempts = 0;
    // The final report of its last failed attempt without the line ends around it, or why it
    // never had one (a name that does not resolve, an interruption); empty when nothing failed.
    std::string strLastFailure;
};
