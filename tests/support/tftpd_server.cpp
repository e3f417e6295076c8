#include "tests/support/tftpd_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* TFTPD_PATH = "/usr/sbin/in.tftpd";
constexpr const char* SUDO_PATH = "/usr/bin/sudo";
constexpr auto START_TIMEOUT = std::chrono::seconds(10);

sockaddr_in LoopbackAddress(const std::string& strAddress, std::uint16_t uPort) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uPort);
    addr.sin_addr.s_addr = inet_addr(strAddress.c_str());
    return addr;
}

// A UDP port of the address that nothing is bound to at this moment; 0 when none could be found.
std::uint16_t FindFreePort(const std::string& strAddress) {
    const int hSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (hSocket < 0) {
        return 0;
    }
    sockaddr_in addr = LoopbackAddress(strAddress, 0);
    socklen_t nLength = sizeof addr;
    std::uint16_t uPort = 0;
    if (bind(hSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(hSocket, reinterpret_cast<sockaddr*>(&addr), &nLength) == 0) {
        uPort = ntohs(addr.sin_port);
    }
    close(hSocket);
    return uPort;
}

// true while some socket holds the port of the address: a bind of our own is then refused.
bool PortIsTaken(const std::string& strAddress, std::uint16_t uPort) {
    const int hSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (hSocket < 0) {
        return false;
    }
    const sockaddr_in addr = LoopbackAddress(strAddress, uPort);
    const bool bTaken = bind(hSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 &&
                        errno == EADDRINUSE;
    close(hSocket);
    return bTaken;
}

}  // namespace

CTftpdServer::~CTftpdServer() {
    Stop();
}

bool CTftpdServer::IsRoot() {
    return geteuid() == 0;
}

bool CTftpdServer::CanRunHere(std::string* pstrWhyNot) {
    if (access(TFTPD_PATH, X_OK) != 0) {
        *pstrWhyNot = std::string(TFTPD_PATH) + " is missing: install the package tftpd-hpa";
        return false;
    }
    if (!IsRoot() && std::system("/usr/bin/sudo -n true >/dev/null 2>&1") != 0) {
        *pstrWhyNot =
            "in.tftpd must run as root to answer requests: run the tests as root, or "
            "let sudo run in.tftpd without a password";
        return false;
    }
    return true;
}

bool CTftpdServer::MustRun() {
    const char* pszCi = std::getenv("CI");
    return pszCi != nullptr && std::strcmp(pszCi, "true") == 0;
}

bool CTftpdServer::Start() {
    return Start("127.0.0.1", 0);
}

bool CTftpdServer::Start(const char* pszAddress, std::uint16_t uPort) {
    m_strAddress = pszAddress;
    m_uPort = uPort;
    return CanRunHere(&m_strError) && MakeFolder() && Launch() && WaitUntilListening();
}

bool CTftpdServer::MakeFolder() {
    std::string strTemplate =
        (std::filesystem::temp_directory_path() / "voipupgrade-tftpd-XXXXXX").string();
    if (mkdtemp(strTemplate.data()) == nullptr) {
        m_strError = std::string("cannot create a temporary folder: ") + std::strerror(errno);
        return false;
    }
    m_strFolder = strTemplate;
    return true;
}

bool CTftpdServer::Launch() {
    if (m_uPort == 0) {
        m_uPort = FindFreePort(m_strAddress);
    }
    if (m_uPort == 0) {
        m_strError = "no free UDP port on " + m_strAddress;
        return false;
    }
    const std::string strAddress = m_strAddress + ":" + std::to_string(m_uPort);
    const std::string strPidFile = m_strFolder + ".pid";
    std::vector<std::string> args = {TFTPD_PATH, "-L", "-c",       "-s", "-p",       "-u",
                                     "root",     "-a", strAddress, "-P", strPidFile, m_strFolder};
    if (!IsRoot()) {
        // sudo passes the stop signal on to the server.
        args.insert(args.begin(), {SUDO_PATH, "-n"});
    }
    std::vector<char*> argv;
    for (std::string& strArg : args) {
        argv.push_back(strArg.data());
    }
    argv.push_back(nullptr);
    const int nError = posix_spawn(&m_nPid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (nError != 0) {
        m_nPid = -1;
        m_strError = std::string("cannot start in.tftpd: ") + std::strerror(nError);
        return false;
    }
    return true;
}

bool CTftpdServer::WaitUntilListening() {
    const auto deadline = std::chrono::steady_clock::now() + START_TIMEOUT;
    while (std::chrono::steady_clock::now() < deadline) {
        int nStatus = 0;
        if (waitpid(m_nPid, &nStatus, WNOHANG) == m_nPid) {
            m_nPid = -1;
            m_strError = "in.tftpd ended at start-up with status " + std::to_string(nStatus);
            return false;
        }
        if (PortIsTaken(m_strAddress, m_uPort)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_strError = "in.tftpd did not start listening on port " + std::to_string(m_uPort);
    Stop();
    return false;
}

void CTftpdServer::Stop() {
    if (m_nPid > 0) {
        kill(m_nPid, SIGTERM);
        waitpid(m_nPid, nullptr, 0);
        m_nPid = -1;
    }
    if (!m_strFolder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(m_strFolder, error);
        std::filesystem::remove(m_strFolder + ".pid", error);
        m_strFolder.clear();
    }
}
