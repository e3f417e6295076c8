#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// A real TFTP server program on loopback at a free unprivileged port, serving a temporary folder
// of its own that may receive new files. Stopped by PID and its folder removed when the object
// goes. The servers answer only when started as root: a developer who is not root runs them
// through sudo without a password.
class CTftpServerProcess {
public:
    // Under CI (CI=true) a server that cannot run is a failure, never a skip.
    static bool MustRun();

    virtual ~CTftpServerProcess();
    CTftpServerProcess(const CTftpServerProcess&) = delete;
    CTftpServerProcess& operator=(const CTftpServerProcess&) = delete;

    // false when the server could not be started; Error() then says why.
    bool Start();
    // Listens at uPort of pszAddress (any of 127.0.0.0/8 is this machine's), so that several
    // servers share a port as the gateways of a fleet do; 0 takes a free port.
    bool Start(const char* pszAddress, std::uint16_t uPort);
    void Stop();

    const std::string& Address() const { return m_strAddress; }
    std::uint16_t Port() const { return m_uPort; }
    const std::string& Folder() const { return m_strFolder; }
    const std::string& Error() const { return m_strError; }

    // The path that a file of the given remote name has in the served folder.
    std::string PathOf(const std::string& strName) const { return m_strFolder + "/" + strName; }

protected:
    // strInstallHint says how to get strProgram when it is missing.
    CTftpServerProcess(std::string strProgram, std::string strInstallHint);

    // Whether strProgram is there and this is root, or sudo runs it without a password; false
    // with the reason otherwise.
    static bool CanStart(const std::string& strProgram, const std::string& strInstallHint,
                         std::string* pstrWhyNot);
    // The server's command line, serving Folder() at Port() of Address(); its program first.
    virtual std::vector<std::string> CommandLine() const = 0;
    // The folder's permissions, for a server that drops root before it touches the folder.
    virtual bool PrepareFolder() { return true; }

private:
    enum class Listening : std::uint8_t { Yes, Ended, No };

    static bool IsRoot();
    bool MakeFolder();
    bool Launch();
    // Ended when the server ended at start-up, as it does when another program holds its port.
    Listening WaitUntilListening();

    std::string m_strProgram;
    std::string m_strInstallHint;
    std::string m_strAddress = "127.0.0.1";
    pid_t m_nPid = -1;
    std::uint16_t m_uPort = 0;
    std::string m_strFolder;
    std::string m_strError;
};

// Starts a server in a test (or its SetUp), or skips the test with the reason where it cannot run
// here and CI is not set.
#define START_SERVER_OR_SKIP(Server, server)                                         \
    do {                                                                             \
        std::string strWhyNotHere;                                                   \
        if (!Server::CanRunHere(&strWhyNotHere) && !CTftpServerProcess::MustRun()) { \
            GTEST_SKIP() << strWhyNotHere;                                           \
        }                                                                            \
        ASSERT_TRUE((server).Start()) << (server).Error();                           \
    } while (false)
