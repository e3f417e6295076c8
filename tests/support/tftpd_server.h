#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

// A real TFTP server (in.tftpd of tftpd-hpa) on loopback at a free unprivileged port, serving a
// temporary folder of its own that may receive new files. Stopped by PID and its folder removed
// when the object goes. It must run as root (run as another user it drops requests without an
// answer): a developer who is not root runs it through sudo without a password.
class CTftpdServer {
public:
    // Whether in.tftpd can run here: it is installed, and this is root or sudo asks no password.
    // false with the reason otherwise.
    static bool CanRunHere(std::string* pstrWhyNot);
    // Under CI (CI=true) a server that cannot run is a failure, never a skip.
    static bool MustRun();

    CTftpdServer() = default;
    ~CTftpdServer();
    CTftpdServer(const CTftpdServer&) = delete;
    CTftpdServer& operator=(const CTftpdServer&) = delete;

    // false when the server could not be started; Error() then says why.
    bool Start();
    // Listens at uPort of pszAddress (any of 127.0.0.0/8 is this machine's), so that several
    // servers share a port as the gateways of a fleet do; 0 takes a free port.
    bool Start(const char* pszAddress, std::uint16_t uPort);
    void Stop();

    std::uint16_t Port() const { return m_uPort; }
    const std::string& Folder() const { return m_strFolder; }
    const std::string& Error() const { return m_strError; }

    // The path that a file of the given remote name has in the served folder.
    std::string PathOf(const std::string& strName) const { return m_strFolder + "/" + strName; }

private:
    static bool IsRoot();
    bool MakeFolder();
    bool Launch();
    bool WaitUntilListening();

    std::string m_strAddress = "127.0.0.1";
    pid_t m_nPid = -1;
    std::uint16_t m_uPort = 0;
    std::string m_strFolder;
    std::string m_strError;
};

// Starts the server in a test (or its SetUp), or skips the test with the reason where in.tftpd
// cannot run here and CI is not set.
#define START_TFTPD_OR_SKIP(server)                                                  \
    do {                                                                             \
        std::string strWhyNotHere;                                                   \
        if (!CTftpdServer::CanRunHere(&strWhyNotHere) && !CTftpdServer::MustRun()) { \
            GTEST_SKIP() << strWhyNotHere;                                           \
        }                                                                            \
        ASSERT_TRUE((server).Start()) << (server).Error();                           \
    } while (false)
