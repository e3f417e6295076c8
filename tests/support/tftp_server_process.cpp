/*
 * Starts a server program, waits until it holds its UDP port, and takes it down together with its
 * folder. Start() checks that the program can run, makes the folder, then picks a port, launches
 * and waits; the order matters because CommandLine() is built from the folder and the port.
 * Whether the server is up is judged from outside, by a bind to its port that is refused. A PID of
 * -1 means that there is no child to stop, and a step that fails leaves its reason in m_strError.
 */
#include "tests/support/tftp_server_process.h"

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
#include <utility>

extern char** environ;

namespace {

constexpr const char* SUDO_PATH = "/usr/bin/sudo";
constexpr auto START_TIMEOUT = std::chrono::seconds(10);
constexpr int FREE_PORT_TRIES = 5;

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
    // Port 0 lets the system choose; getsockname then reads the choice back into addr. The socket
    // is closed before the return, since the server could not bind the port otherwise.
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
    // Only EADDRINUSE counts as taken: a bind refused for another reason, such as an address that
    // is not this machine's, says nothing about a server. errno is read before close, which may
    // change it.
    const bool bTaken = bind(hSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 &&
                        errno == EADDRINUSE;
    close(hSocket);
    return bTaken;
}

}  // namespace

CTftpServerProcess::CTftpServerProcess(std::string strProgram, std::string strInstallHint)
    : m_strProgram(std::move(strProgram)), m_strInstallHint(std::move(strInstallHint)) {}

CTftpServerProcess::~CTftpServerProcess() {
    Stop();
}

bool CTftpServerProcess::IsRoot() {
    return geteuid() == 0;
}

bool CTftpServerProcess::CanStart(const std::string& strProgram, const std::string& strInstallHint,
                                  std::string* pstrWhyNot) {
    if (access(strProgram.c_str(), X_OK) != 0) {
        *pstrWhyNot = strProgram + " is missing: " + strInstallHint;
        return false;
    }
    // With -n sudo fails instead of asking for a password, so a test run does not stop at a
    // prompt.
    if (!IsRoot() && std::system("/usr/bin/sudo -n true >/dev/null 2>&1") != 0) {
        *pstrWhyNot = strProgram +
                      " must start as root to answer requests: run the tests as root, or let "
                      "sudo run it without a password";
        return false;
    }
    return true;
}

bool CTftpServerProcess::MustRun() {
    const char* pszCi = std::getenv("CI");
    return pszCi != nullptr && std::strcmp(pszCi, "true") == 0;
}

bool CTftpServerProcess::Start() {
    return Start("127.0.0.1", 0);
}

bool CTftpServerProcess::Start(const char* pszAddress, std::uint16_t uPort) {
    m_strAddress = pszAddress;
    if (!CanStart(m_strProgram, m_strInstallHint, &m_strError) || !MakeFolder()) {
        return false;
    }
    // A free port may be taken by another program before the server binds it; the server then
    // ends at start-up, and another free port is tried.
    const int nTries = uPort == 0 ? FREE_PORT_TRIES : 1;
    for (int nTry = 0; nTry < nTries; ++nTry) {
        m_uPort = uPort == 0 ? FindFreePort(m_strAddress) : uPort;
        if (m_uPort == 0) {
            m_strError = "no free UDP port on " + m_strAddress;
            return false;
        }
        if (!Launch()) {
            return false;
        }
        const Listening eListening = WaitUntilListening();
        // Only a server that ended is worth another round. A fixed port has a single round, so
        // Ended then leaves the loop and gives false, with the error that WaitUntilListening()
        // set.
        if (eListening != Listening::Ended) {
            return eListening == Listening::Yes;
        }
    }
    return false;
}

bool CTftpServerProcess::MakeFolder() {
    std::string strTemplate =
        (std::filesystem::temp_directory_path() / "voipupgrade-tftpd-XXXXXX").string();
    // mkdtemp writes the name it chose over the X characters, so strTemplate is the real path from
    // here on.
    if (mkdtemp(strTemplate.data()) == nullptr) {
        m_strError = std::string("cannot create a temporary folder: ") + std::strerror(errno);
        return false;
    }
    // Kept before PrepareFolder() runs, so that Stop() removes the folder even when that step
    // fails.
    m_strFolder = strTemplate;
    if (!PrepareFolder()) {
        m_strError = std::string("cannot prepare the served folder: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool CTftpServerProcess::Launch() {
    std::vector<std::string> args = CommandLine();
    if (!IsRoot()) {
        // sudo passes the stop signal on to the server.
        args.insert(args.begin(), {SUDO_PATH, "-n"});
    }
    // The pointers lead into the strings of args, which must not be changed or destroyed until the
    // spawn has returned. A null pointer ends the list.
    std::vector<char*> argv;
    for (std::string& strArg : args) {
        argv.push_back(strArg.data());
    }
    argv.push_back(nullptr);
    // posix_spawn returns its error number instead of setting errno, and it does not search PATH,
    // so the first argument must be a path. Without root the PID is that of sudo, not of the
    // server.
    const int nError = posix_spawn(&m_nPid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (nError != 0) {
        m_nPid = -1;
        m_strError = "cannot start " + m_strProgram + ": " + std::strerror(nError);
        return false;
    }
    return true;
}

CTftpServerProcess::Listening CTftpServerProcess::WaitUntilListening() {
    const auto deadline = std::chrono::steady_clock::now() + START_TIMEOUT;
    while (std::chrono::steady_clock::now() < deadline) {
        int nStatus = 0;
        // WNOHANG makes waitpid return 0 at once while the child runs. When it returns the PID,
        // the child has been reaped and the number may go to another process, so it is forgotten
        // before Stop() could signal it.
        if (waitpid(m_nPid, &nStatus, WNOHANG) == m_nPid) {
            m_nPid = -1;
            m_strError = m_strProgram + " ended at start-up with status " + std::to_string(nStatus);
            return Listening::Ended;
        }
        if (PortIsTaken(m_strAddress, m_uPort)) {
            return Listening::Yes;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_strError = m_strProgram + " did not start listening on port " + std::to_string(m_uPort);
    Stop();
    return Listening::No;
}

// May be called again, as the destructor does after a stop by hand: the PID and the folder are
// reset once dealt with. The wait comes before the removal, so that the child has ended when its
// folder goes. The error codes are ignored and keep the removal from throwing.
void CTftpServerProcess::Stop() {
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
