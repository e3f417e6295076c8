#include <gtest/gtest.h>

#include <string>

#include "tests/support/process_runner.h"

namespace {

// The desktop programs answer --help and --version on standard output and end, with no display
// and no window: the test sets no QT_QPA_PLATFORM, so a window would fail to open.
TEST(DesktopInfoOptionsTest, HelpAndVersionAnswerWithoutAWindow) {
    for (const char* pszProgram : {VOIPUPGRADE_GUI, VOIPUPGRADE_CLIENT}) {
        const std::string strName =
            std::string(pszProgram).substr(std::string(pszProgram).rfind('/') + 1);
        const CProcessResult version = RunProcess({pszProgram, "--version"});
        EXPECT_EQ(version.nExitStatus, 0) << strName;
        EXPECT_EQ(version.strStdout, strName + " " VOIP_VERSION "\n");
        const CProcessResult help = RunProcess({pszProgram, "-H", "10.0.0.5", "--help"});
        EXPECT_EQ(help.nExitStatus, 0) << strName;
        EXPECT_TRUE(help.strStdout.starts_with("Usage: " + strName)) << help.strStdout;
    }
}

}  // namespace
