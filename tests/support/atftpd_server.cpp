#include "tests/support/atftpd_server.h"

#include <sys/stat.h>

namespace {

constexpr const char* ATFTPD_PATH = VOIP_ATFTPD_PATH;
constexpr const char* ATFTPD_HINT = "run scripts/fetch-atftpd.sh";

}  // namespace

bool CAtftpdServer::CanRunHere(std::string* pstrWhyNot) {
    return CanStart(ATFTPD_PATH, ATFTPD_HINT, pstrWhyNot);
}

CAtftpdServer::CAtftpdServer() : CTftpServerProcess(ATFTPD_PATH, ATFTPD_HINT) {}

std::vector<std::string> CAtftpdServer::CommandLine() const {
    return {ATFTPD_PATH,      "--daemon",  "--no-fork",
            "--no-multicast", "--port",    std::to_string(Port()),
            "--bind-address", "127.0.0.1", "--user",
            "nobody.nogroup", "--logfile", "/dev/null",
            Folder()};
}

// Files that the tests put there for downloads must be readable by nobody too, which the usual
// umask gives them.
bool CAtftpdServer::PrepareFolder() {
    return chmod(Folder().c_str(), 01777) == 0;
}
