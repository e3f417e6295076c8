// A console is a terminal for the progress line only in virtual-terminal mode, in which it follows
// the line's escape sequences; a file never is.

#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <memory>

#include "platform/terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using CStream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

DWORD ConsoleMode(std::FILE* pStream) {
    DWORD dwMode = 0;
    GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(pStream))), &dwMode);
    return dwMode;
}

// Windows 10 and later turn the mode on; Wine's console refuses it, and is then no terminal.
TEST(Win32TerminalTest, ConsoleIsATerminalExactlyWhenInVirtualTerminalMode) {
    // A console of this process's own, whatever the test runner gave it.
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    const CStream console(std::fopen("CONOUT$", "w+"), &std::fclose);
    ASSERT_NE(console, nullptr);
    const HANDLE hConsole = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(console.get())));
    SetConsoleMode(hConsole, ConsoleMode(console.get()) &
                                 ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING));

    const bool bTerminal = IsTerminal(console.get());
    EXPECT_EQ(bTerminal, (ConsoleMode(console.get()) & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0);
}

TEST(Win32TerminalTest, FileIsNoTerminal) {
    const CTempDir dir;
    const CStream file(std::fopen(dir.File("out.txt").c_str(), "w"), &std::fclose);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(IsTerminal(file.get()));
}

}  // namespace
