/*
 * Launches a relay program as a child with the rates of a link as its arguments, and learns its
 * port from the first line that it prints. Start() polls the child's output until that line is
 * complete and keeps the number for Port(); Stop() ends the child and hands back its standard
 * error.
 */
#include "tests/support/lossy_relay_process.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr auto START_TIMEOUT = std::chrono::seconds(10);
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(5);

}  // namespace

bool CLossyRelayProcess::Start(const std::string& strProgram, std::uint16_t uServerPort,
                               const CLinkRates& rates, std::uint32_t uSeed) {
    const std::vector<std::string> args = {strProgram,
                                           "--latency",
                                           std::to_string(rates.uLatencyMs),
                                           "0",
                                           "127.0.0.1:" + std::to_string(uServerPort),
                                           std::to_string(uSeed),
                                           std::to_string(rates.dDrop),
                                           std::to_string(rates.dDuplicate),
                                           std::to_string(rates.dReorder),
                                           std::to_string(rates.dDelay),
                                           std::to_string(rates.uDelayMs),
                                           std::to_string(rates.nMaxDropRun)};
    if (!m_process.Start(args)) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + START_TIMEOUT;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string strOut = m_process.OutputSoFar();
        // The output may be read while the number is still half written, as "401" of "40123", so
        // nothing is parsed before the line feed is there. stoul then stops at it and gives 40123.
        if (strOut.find('\n') != std::string::npos) {
            m_uPort = static_cast<std::uint16_t>(std::stoul(strOut));
            return m_uPort != 0;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return false;
}

std::string CLossyRelayProcess::Stop() {
    m_process.Terminate();
    return m_process.Wait().strStderr;
}
