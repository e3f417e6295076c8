#include "tests/support/link_faults.h"

CLinkFaults::CLinkFaults(const CLinkRates& rates, std::uint32_t uSeed)
    : m_rates(rates), m_random(uSeed) {}

CLinkFate CLinkFaults::Next(LinkDirection eDirection) {
    CLinkFate fate;
    unsigned& nDropRun = m_nDropRun[static_cast<int>(eDirection)];
    if (Chance(m_rates.dDrop) && nDropRun < m_rates.nMaxDropRun) {
        ++nDropRun;
        fate.bDrop = true;
        return fate;
    }
    nDropRun = 0;
    fate.bDuplicate = Chance(m_rates.dDuplicate);
    if (Chance(m_rates.dReorder)) {
        fate.eHold = LinkHold::Reorder;
        fate.uHoldMs = m_rates.uDelayMs;
    } else if (Chance(m_rates.dDelay)) {
        fate.eHold = LinkHold::Delay;
        fate.uHoldMs = m_rates.uDelayMs == 0 ? 0 : 1 + m_random() % m_rates.uDelayMs;
    }
    return fate;
}

// The generator's 32-bit output compared with the rate, so that a seed draws the same on every
// standard library.
bool CLinkFaults::Chance(double dRate) {
    return static_cast<double>(m_random()) < dRate * 4294967296.0;
}
