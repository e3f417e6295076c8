#pragma once

#include <cstdint>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/link_faults.h"

// voip_lossy_relay running in the background in front of a server on 127.0.0.1, stopped when the
// object goes.
class CLossyRelayProcess {
public:
    // false when the relay did not start, or did not tell its port within a few seconds.
    bool Start(const std::string& strProgram, std::uint16_t uServerPort, const CLinkRates& rates,
               std::uint32_t uSeed);
    // The port that clients send their requests to.
    std::uint16_t Port() const { return m_uPort; }
    // Stops the relay and returns what it says it did to the datagrams.
    std::string Stop();

private:
    CChildProcess m_process;
    std::uint16_t m_uPort = 0;
};
