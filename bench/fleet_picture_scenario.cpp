/*
 * Sets up one scripted fleet run and tells a polling caller when it is ready to be pictured. PLANS
 * ties the parts together: its index picks the gateway's address, its server's script and the
 * table row checked against it. The servers are started first, as their shared port goes into the
 * run's start data. NextPictureStep keeps no state and judges afresh from the window at each call.
 */
#include "bench/fleet_picture_scenario.h"

#include <cstddef>
#include <iterator>

#include "tests/support/file_bytes.h"
#include "tests/support/servers_at_one_port.h"

namespace {

enum class Gateway : std::uint8_t { Quick, Slow, Refuses };

struct CGatewayPlan {
    Gateway eKind;
    std::uint32_t uAnswerDelayMs;
};

// In table order; the slow ones at delays that leave their bars at different lengths.
const CGatewayPlan PLANS[] = {
    {Gateway::Quick, 0}, {Gateway::Quick, 0}, {Gateway::Slow, 12}, {Gateway::Refuses, 0},
    {Gateway::Quick, 0}, {Gateway::Slow, 25}, {Gateway::Quick, 0}, {Gateway::Slow, 45},
};
constexpr std::size_t FIRMWARE_SIZE = 120000;
// The slowest bar must have moved this far (per mille) before the picture is taken.
constexpr int SLOWEST_SHOWN = 120;

std::vector<std::string> Addresses() {
    std::vector<std::string> vecAddresses;
    // Entry i gets the last number 61 + i, so the refusing plan at index 3 is 127.0.0.64.
    for (std::size_t i = 0; i < std::size(PLANS); ++i) {
        vecAddresses.push_back("127.0.0." + std::to_string(61 + i));
    }
    return vecAddresses;
}

// A slow row without a progress value counts as 0 and so is not ready; at 119 per mille it still
// waits, at 120 it passes.
bool ShowsItsPlan(const CGatewayTable& table, std::size_t uRow) {
    switch (PLANS[uRow].eKind) {
        case Gateway::Quick:
            return table.CellText(uRow, GatewayColumn::State) == "complete";
        case Gateway::Slow:
            return table.ProgressPerMille(uRow).value_or(0) >= SLOWEST_SHOWN;
        case Gateway::Refuses:
            return table.CellText(uRow, GatewayColumn::State) == "failed";
    }
    return false;
}

}  // namespace

std::vector<std::unique_ptr<CFakeTftpServer>> StartPictureGateways(IEventLoop& loop) {
    // Both lambdas hold loop by reference, so it has to outlive the servers.
    auto vecServers = StartServersAtOnePort<CFakeTftpServer>(Addresses(), [&loop] {
        return std::make_unique<CFakeTftpServer>(loop, [&loop] { return loop.NowMs(); });
    });
    // Relies on the servers being in the order of Addresses(); an empty result skips the loop and
    // is returned as it is.
    for (std::size_t i = 0; i < vecServers.size(); ++i) {
        vecServers[i]->SetAnswerDelay(PLANS[i].uAnswerDelayMs);
        if (PLANS[i].eKind == Gateway::Refuses) {
            vecServers[i]->AddRule({1, FakeReply::SendInstead, TftpError(2, "Access violation")});
        }
    }
    return vecServers;
}

CFleetWindowStart WritePictureRun(const std::string& strFolder, std::uint16_t uPort) {
    std::string strHosts;
    for (const std::string& strAddress : Addresses()) {
        strHosts += strAddress + "\n";
    }
    WriteFileBytes(strFolder + "/gateways.txt", strHosts);
    WriteFileBytes(strFolder + "/gw-5.2.bin", NoiseBytes(FIRMWARE_SIZE, 5));

    CFleetWindowStart start =
        FleetWindowStart({"--hosts", strFolder + "/gateways.txt", strFolder + "/gw-5.2.bin"});
    start.uServerPort = uPort;
    start.strSettingsFolder = strFolder + "/config";
    start.strStateFolder = strFolder + "/state";
    start.strFolderProblem.clear();
    return start;
}

PictureStep NextPictureStep(const CFleetWindowDlg& window) {
    const CGatewayTable& table = window.Gateways();
    if (window.IsPreparing()) {
        return PictureStep::Wait;
    }
    // An empty state in row 0 marks a run not yet started; without that test, a finished run would
    // ask for Start again.
    if (!window.IsRunning() && table.CellText(0, GatewayColumn::State).empty()) {
        return PictureStep::Start;
    }
    for (std::size_t uRow = 0; uRow < std::size(PLANS); ++uRow) {
        if (!ShowsItsPlan(table, uRow)) {
            return PictureStep::Wait;
        }
    }
    return PictureStep::Take;
}
