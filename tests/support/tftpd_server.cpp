/*
 * Supplies the program path, install hint and command line with which the base class runs
 * in.tftpd.
 */
#include "tests/support/tftpd_server.h"

namespace {

constexpr const char* TFTPD_PATH = "/usr/sbin/in.tftpd";
constexpr const char* TFTPD_HINT = "install the package tftpd-hpa";

}  // namespace

bool CTftpdServer::CanRunHere(std::string* pstrWhyNot) {
    return CanStart(TFTPD_PATH, TFTPD_HINT, pstrWhyNot);
}

CTftpdServer::CTftpdServer() : CTftpServerProcess(TFTPD_PATH, TFTPD_HINT) {}

std::vector<std::string> CTftpdServer::CommandLine() const {
    // -L keeps the server in the foreground, so the launched process lasts as long as it serves.
    // The PID file lies beside the served folder, under the name that Stop() removes.
    return {TFTPD_PATH,
            "-L",
            "-c",
            "-s",
            "-p",
            "-u",
            "root",
            "-a",
            "127.0.0.1:" + std::to_string(Port()),
            "-P",
            Folder() + ".pid",
            Folder()};
}
