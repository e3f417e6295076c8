// voipupgrade-cli on a terminal of its own: a server's error text with an 8-bit CSI reaches the
// screen escaped, and its accented letters as they are.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/udp_bind.h"

namespace {

using namespace std::string_literals;

constexpr int ANSWER_WAIT_MS = 10000;
// ERROR, code 2, "Disk <CSI>2J full: déjà".
const std::string HOSTILE_ERROR =
    "\x00\x05\x00\x02"
    "Disk \x9b"
    "2J full: d\xc3\xa9j\xc3\xa0\x00"s;

// A server that answers the first request it hears with HOSTILE_ERROR.
bool AnswerWithHostileError(int hSocket) {
    pollfd ready{hSocket, POLLIN, 0};
    if (poll(&ready, 1, ANSWER_WAIT_MS) != 1) {
        return false;
    }
    char buffer[600];
    sockaddr_in addrClient{};
    socklen_t uLength = sizeof addrClient;
    if (recvfrom(hSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&addrClient),
                 &uLength) <= 0) {
        return false;
    }
    return sendto(hSocket, HOSTILE_ERROR.data(), HOSTILE_ERROR.size(), 0,
                  reinterpret_cast<sockaddr*>(&addrClient),
                  uLength) == static_cast<ssize_t>(HOSTILE_ERROR.size());
}

// Everything the program showed until it closed the terminal.
std::string ScreenUntilClosed(int hPrimary) {
    std::string strScreen;
    char buffer[256];
    for (;;) {
        const ssize_t nRead = read(hPrimary, buffer, sizeof buffer);
        if (nRead > 0) {
            strScreen.append(buffer, static_cast<std::size_t>(nRead));
        } else if (nRead == 0 || errno != EINTR) {
            return strScreen;
        }
    }
}

TEST(TerminalOutputTest, ServersControlCharactersAreEscapedAndItsLettersShown) {
    std::uint16_t uPort = 0;
    const int hSocket = BindUdpSocket("127.0.0.1", 0, &uPort);
    ASSERT_GE(hSocket, 0);
    int hPrimary = -1;
    int hSecondary = -1;
    ASSERT_EQ(openpty(&hPrimary, &hSecondary, nullptr, nullptr, nullptr), 0);
    fcntl(hPrimary, F_SETFD, FD_CLOEXEC);
    CTempDir folder;
    CChildProcess cli;

    ASSERT_TRUE(cli.Start({VOIPUPGRADE_CLI, "get", "--port", std::to_string(uPort), "127.0.0.1",
                           "fw.bin", folder.Path().string()},
                          hSecondary, hSecondary));
    close(hSecondary);
    EXPECT_TRUE(AnswerWithHostileError(hSocket));
    const std::string strScreen = ScreenUntilClosed(hPrimary);
    const CProcessResult result = cli.Wait(std::chrono::seconds(30));
    close(hPrimary);
    close(hSocket);

    EXPECT_EQ(result.nExitStatus, 1) << strScreen;
    EXPECT_NE(strScreen.find("Disk \\x9B2J full: d\xc3\xa9j\xc3\xa0"), std::string::npos)
        << strScreen;
    EXPECT_EQ(strScreen.find('\x9b'), std::string::npos) << strScreen;
}

}  // namespace
