// voipupgrade-cli.exe turns its console's output code page to UTF-8 and, where the console takes
// it, virtual-terminal mode on for its standard error; both belong to the console, and a program
// run after it there must find them as they were, however it ended.

#include <winsock2.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/socket_api.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/udp_bind.h"

namespace {

// An OEM code page that is neither UTF-8 nor the console's first, and a mode without the wrap
// at the end of a line that a console starts with: a console left as the program had it shows.
constexpr UINT KNOWN_CODE_PAGE = 850;
constexpr DWORD KNOWN_MODE = ENABLE_PROCESSED_OUTPUT;
constexpr auto WATCHDOG = std::chrono::seconds(60);

// A console of the test's own, whatever the test runner gave it, set to the known code page and
// mode; the programs the test starts share it, as programs started from a console window do.
class WindowsConsoleTest : public testing::Test {
protected:
    void SetUp() override {
        FreeConsole();
        ASSERT_TRUE(AllocConsole());
        const HANDLE hConsole =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(hConsole, INVALID_HANDLE_VALUE);
        m_nConsole = _open_osfhandle(reinterpret_cast<std::intptr_t>(hConsole), _O_WRONLY);
        ASSERT_GE(m_nConsole, 0);
        ASSERT_TRUE(SetConsoleOutputCP(KNOWN_CODE_PAGE));
        ASSERT_TRUE(SetConsoleMode(Console(), KNOWN_MODE));
    }

    void TearDown() override {
        if (m_nConsole >= 0) {
            _close(m_nConsole);
        }
        FreeConsole();
    }

    HANDLE Console() const { return reinterpret_cast<HANDLE>(_get_osfhandle(m_nConsole)); }

    // Standard error is the console, where the progress line goes; standard output is captured.
    bool Start(CChildProcess& child, std::vector<std::string> vecArgs) const {
        vecArgs.insert(vecArgs.begin(), VOIPUPGRADE_CLI);
        return child.Start(vecArgs, -1, m_nConsole);
    }

    void ExpectConsoleAsItWas() const {
        EXPECT_EQ(GetConsoleOutputCP(), KNOWN_CODE_PAGE);
        DWORD dwMode = 0;
        EXPECT_TRUE(GetConsoleMode(Console(), &dwMode));
        EXPECT_EQ(dwMode, KNOWN_MODE);
    }

    CTempDir m_dir;
    int m_nConsole = -1;
};

struct CEndCase {
    const char* pszName;
    std::vector<std::string> vecWords;  // the command's words before the path
    const char* pszFile;                // a file of the test's folder
    int nExitStatus;
};

void PrintTo(const CEndCase& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class WindowsConsoleEndTest : public WindowsConsoleTest,
                              public testing::WithParamInterface<CEndCase> {};

TEST_P(WindowsConsoleEndTest, IsAsItWasAfterTheProgram) {
    WriteFileBytes(m_dir / "coders.hst", PatternBytes(5000, 3));
    std::vector<std::string> vecArgs = GetParam().vecWords;
    vecArgs.push_back(m_dir.File(GetParam().pszFile));
    CChildProcess child;
    ASSERT_TRUE(Start(child, vecArgs));
    const CProcessResult result = child.Wait(WATCHDOG);
    EXPECT_EQ(result.nExitStatus, GetParam().nExitStatus) << result.strStdout;
    ExpectConsoleAsItWas();
}

// The image commands and a usage error change the code page only; a transfer below also draws
// its progress line on the console, and turns its virtual-terminal mode on first.
INSTANTIATE_TEST_SUITE_P(
    Ends, WindowsConsoleEndTest,
    testing::Values(CEndCase{"Done", {"pack", "--type", "voice-coders"}, "coders.hst", 0},
                    CEndCase{"Failed", {"inspect"}, "missing.img", 1},
                    CEndCase{
                        "UsageError", {"put", "--blksize", "7", "127.0.0.1"}, "coders.hst", 2}),
    [](const testing::TestParamInfo<CEndCase>& info) { return info.param.pszName; });

// A gateway on a loopback port of the test's own, which answers only as the test tells it.
class CTestGateway {
public:
    CTestGateway() : m_hSocket(BindUdpSocket("127.0.0.1", 0, &m_uPort)) {}
    ~CTestGateway() {
        if (m_hSocket != INVALID_SOCKET_HANDLE) {
            SystemSocketApi().Close(m_hSocket);
        }
    }
    CTestGateway(const CTestGateway&) = delete;
    CTestGateway& operator=(const CTestGateway&) = delete;

    std::string Port() const { return std::to_string(m_uPort); }

    // Whether a datagram came within a few seconds; its sender is the one an answer goes to.
    bool Heard() {
        const auto hNative = static_cast<SOCKET>(m_hSocket);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(hNative, &readable);
        timeval timeout{20, 0};
        char buffer[1024];
        int nFromLength = sizeof m_from;
        return select(0, &readable, nullptr, nullptr, &timeout) == 1 &&
               recvfrom(hNative, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&m_from),
                        &nFromLength) > 0;
    }

    void Answer(std::string_view packet) const {
        sendto(static_cast<SOCKET>(m_hSocket), packet.data(), static_cast<int>(packet.size()), 0,
               reinterpret_cast<const sockaddr*>(&m_from), sizeof m_from);
    }

private:
    std::uint16_t m_uPort = 0;
    SocketHandle m_hSocket;
    sockaddr_in m_from{};
};

constexpr std::string_view ACK_0("\0\4\0\0", 4);
constexpr std::string_view ACK_1("\0\4\0\1", 4);
constexpr std::string_view FILE_NOT_FOUND("\0\5\0\1File not found\0", 19);

TEST_F(WindowsConsoleTest, IsAsItWasAfterATransferDone) {
    CTestGateway gateway;
    WriteFileBytes(m_dir / "small.bin", PatternBytes(100, 3));
    CChildProcess child;
    ASSERT_TRUE(
        Start(child, {"put", "--port", gateway.Port(), "127.0.0.1", m_dir.File("small.bin")}));
    ASSERT_TRUE(gateway.Heard());
    gateway.Answer(ACK_0);
    ASSERT_TRUE(gateway.Heard());
    gateway.Answer(ACK_1);
    const CProcessResult result = child.Wait(WATCHDOG);
    EXPECT_EQ(result.nExitStatus, 0) << result.strStdout;
    ExpectConsoleAsItWas();
}

TEST_F(WindowsConsoleTest, IsAsItWasAfterATransferFailed) {
    CTestGateway gateway;
    CChildProcess child;
    ASSERT_TRUE(Start(child, {"get", "--port", gateway.Port(), "127.0.0.1", "missing.bin",
                              m_dir.Path().string()}));
    ASSERT_TRUE(gateway.Heard());
    gateway.Answer(FILE_NOT_FOUND);
    const CProcessResult result = child.Wait(WATCHDOG);
    EXPECT_EQ(result.nExitStatus, 1) << result.strStdout;
    ExpectConsoleAsItWas();
}

// Takes Ctrl-C for the test while it lives, so that only the program it starts ends on it.
class CTakenCtrlC {
public:
    CTakenCtrlC() { SetConsoleCtrlHandler(Take, TRUE); }
    ~CTakenCtrlC() { SetConsoleCtrlHandler(Take, FALSE); }
    CTakenCtrlC(const CTakenCtrlC&) = delete;
    CTakenCtrlC& operator=(const CTakenCtrlC&) = delete;

private:
    static BOOL WINAPI Take(DWORD dwCtrlType) { return dwCtrlType == CTRL_C_EVENT; }
};

// The gateway takes the request and never answers: Ctrl-C comes in the middle of the transfer.
TEST_F(WindowsConsoleTest, IsAsItWasAfterCtrlCDuringATransfer) {
    CTestGateway gateway;
    WriteFileBytes(m_dir / "coders.hst", PatternBytes(5000, 3));
    CChildProcess child;
    ASSERT_TRUE(
        Start(child, {"put", "--port", gateway.Port(), "127.0.0.1", m_dir.File("coders.hst")}));
    const bool bRequested = gateway.Heard();
    CProcessResult result;
    {
        const CTakenCtrlC taken;
        EXPECT_TRUE(bRequested && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        result = child.Wait(WATCHDOG);
    }
    EXPECT_EQ(result.nExitStatus, 1) << result.strStdout;
    EXPECT_TRUE(result.strStdout.ends_with("Transfer interrupted.\r\n")) << result.strStdout;
    ExpectConsoleAsItWas();
}

}  // namespace
