/*
 * Starts one fake server for each address, all at one port, and gives three of them the rules that
 * make them fail or lag; the first keeps its default answers.
 */
#include "tests/app/scripted_gateways.h"

#include "tests/support/servers_at_one_port.h"

std::vector<std::unique_ptr<CFakeTftpServer>> StartScriptedGateways(
    IEventLoop& loop, const std::vector<std::string>& vecAddresses, unsigned nSlowUntil,
    std::uint32_t uSlowMs) {
    std::vector<std::unique_ptr<CFakeTftpServer>> vecServers =
        StartServersAtOnePort<CFakeTftpServer>(vecAddresses, [&loop] {
            return std::make_unique<CFakeTftpServer>(loop, [&loop] { return loop.NowMs(); });
        });
    // With too few servers the indexes below would reach past the end, so the short list goes back
    // without rules.
    if (vecServers.size() != SCRIPTED_GATEWAYS) {
        return vecServers;
    }
    vecServers[Silent]->AddRule({1, FakeReply::GoSilent});
    for (unsigned nPacket = 1; nPacket <= 10; ++nPacket) {
        vecServers[Refuses]->AddRule(
            {nPacket, FakeReply::SendInstead, TftpError(2, "Access violation")});
    }
    // Packet 1 is answered on time; an nSlowUntil of 3 delays packets 2 and 3 only, and one below
    // 2 delays none.
    for (unsigned nPacket = 2; nPacket <= nSlowUntil; ++nPacket) {
        vecServers[Slow]->AddRule(
            {nPacket, FakeReply::Answer, {}, FakeSource::TransferPort, uSlowMs});
    }
    return vecServers;
}
