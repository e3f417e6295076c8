#include "app/upgrade_app.h"

#include "app/resource.h"

namespace {

// Whether this process may use UDP at all: the transfers need nothing more of the network layer.
bool SocketsAvailable(ISocketApi& sockets) {
    const int hSocket = sockets.Open();
    if (hSocket < 0) {
        return false;
    }
    sockets.Close(hSocket);
    return true;
}

}  // namespace

void CUpgradeApp::SetCommandLine(int argc, const char* const* argv) {
    m_vecArgs.assign(argv, argv + argc);
}

bool CUpgradeApp::InitInstance(ISocketApi& sockets) {
    if (!SocketsAvailable(sockets)) {
        ShowMessage(IDS_SOCKETS_INIT_FAILED);
        return false;
    }
    std::vector<const char*> vecArgv;
    vecArgv.reserve(m_vecArgs.size());
    for (const std::string& strArg : m_vecArgs) {
        vecArgv.push_back(strArg.c_str());
    }
    ParseCommandLine(m_cmdInfo, static_cast<int>(vecArgv.size()), vecArgv.data());
    // Started from a menu there is no -H: the address is asked for, and Cancel ends the program.
    if (!m_cmdInfo.m_bGatewayIPGiven) {
        const std::optional<std::string> address = AskGatewayAddress();
        if (!address) {
            return false;
        }
        m_cmdInfo.m_strGatewayIP = *address;
        m_cmdInfo.m_bGatewayIPGiven = true;
    }
    RunUpgradeDialog();
    return false;
}
