/*
 * Checks the exact bytes that CProgressLine writes to a pseudo-terminal, and that a plain file
 * receives none. The terminal test draws through a stdio stream on one end and drains the other
 * after each call, so each expectation covers only what came since the previous read.
 */
#include "cli/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// A terminal of our own: what the line draws on one end is read back on the other.
class PseudoTerminal {
public:
    PseudoTerminal() {
        int hSecondary = -1;
        if (openpty(&m_hPrimary, &hSecondary, nullptr, nullptr, nullptr) == 0) {
            m_pStream = fdopen(hSecondary, "w");
            // Without this, the read in Screen would block once the output is drained, instead of
            // ending its loop.
            fcntl(m_hPrimary, F_SETFL, O_NONBLOCK);
        }
    }
    ~PseudoTerminal() {
        if (m_pStream != nullptr) {
            std::fclose(m_pStream);
        }
        close(m_hPrimary);
    }
    std::FILE* Stream() const { return m_pStream; }
    std::string Screen() const {
        std::string strText;
        char buffer[256];
        for (ssize_t n; (n = read(m_hPrimary, buffer, sizeof buffer)) > 0;) {
            strText.append(buffer, static_cast<std::size_t>(n));
        }
        return strText;
    }

private:
    int m_hPrimary = -1;
    std::FILE* m_pStream = nullptr;
};

TEST(ProgressLineTest, TerminalShowsBytesShareAndRateThenIsCleared) {
    PseudoTerminal terminal;
    ASSERT_NE(terminal.Stream(), nullptr);
    CProgressLine line(terminal.Stream());
    ASSERT_TRUE(line.IsShown());

    // 1048576 of 4194304 bytes is 25%, and 1048576 bytes in 2.0 s is 524288 a second, or 512
    // KiB/s.
    line.Draw(1048576, 4194304, 2.0);
    EXPECT_EQ(terminal.Screen(), "\r  [1048576 bytes, 25%, 512 KiB/s]\033[K");
    // A total of -1 leaves out the share, and zero seconds gives a rate of 0.
    line.Draw(300, -1, 0.0);
    EXPECT_EQ(terminal.Screen(), "\r  [300 bytes, 0 KiB/s]\033[K");
    line.Erase();
    EXPECT_EQ(terminal.Screen(), "\r\033[K");
    // With no line standing, a second Erase writes nothing.
    line.Erase();
    EXPECT_EQ(terminal.Screen(), "");
}

TEST(ProgressLineTest, NothingIsWrittenWhenTheStreamIsNoTerminal) {
    CTempDir dir;
    std::FILE* pFile = std::fopen(dir.File("stderr").c_str(), "w");
    ASSERT_NE(pFile, nullptr);
    CProgressLine line(pFile);
    EXPECT_FALSE(line.IsShown());
    line.Draw(512, 1024, 1.0);
    line.Erase();
    std::fclose(pFile);
    EXPECT_EQ(ReadFileBytes(dir / "stderr"), "");
}

}  // namespace
