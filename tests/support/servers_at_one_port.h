#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Starts one server at each address, all at the port that the first one got, as the gateways of a
// fleet share one port. The first port was free only at the first address: a test running beside
// this one may hold it at a later address, so the whole group starts again at a new port until it
// stands. MakeServer() gives a new server, not yet started; Start(address, port) takes 0 for a
// free port. Returns the servers in the order of the addresses, or none when no port would do.
template <typename Server, typename MakeServer>
std::vector<std::unique_ptr<Server>> StartServersAtOnePort(
    const std::vector<std::string>& vecAddresses, MakeServer makeServer) {
    constexpr int MAX_TRIES = 20;
    for (int nTry = 0; nTry < MAX_TRIES; ++nTry) {
        std::vector<std::unique_ptr<Server>> vecServers;
        std::uint16_t uPort = 0;
        for (const std::string& strAddress : vecAddresses) {
            std::unique_ptr<Server> pServer = makeServer();
            if (!pServer->Start(strAddress.c_str(), uPort)) {
                break;
            }
            uPort = pServer->Port();
            vecServers.push_back(std::move(pServer));
        }
        if (vecServers.size() == vecAddresses.size()) {
            return vecServers;
        }
    }
    return {};
}
