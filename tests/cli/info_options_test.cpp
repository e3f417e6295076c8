#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process_runner.h"

namespace {

struct CInfoCase {
    std::vector<std::string> vecArgs;
    const char* pszStart;  // how standard output begins
};

// --help and --version answer on standard output and exit 0; so does each command's help.
TEST(CliInfoOptionsTest, HelpAndVersionGoToStandardOutput) {
    const CInfoCase CASES[] = {
        {{"--version"}, "voipupgrade-cli " VOIP_VERSION "\n"},
        {{"--help"}, "Upgrades the software of a VoIP gateway"},
        {{"upgrade", "--help"}, "Make the upgrade image of FILE"},
        {{"get", "--help"}, "Fetch REMOTE into the folder DIR"},
        {{"inspect", "--help"}, "Check an upgrade image"},
    };
    for (const CInfoCase& test : CASES) {
        std::vector<std::string> vecCommand = {VOIPUPGRADE_CLI};
        vecCommand.insert(vecCommand.end(), test.vecArgs.begin(), test.vecArgs.end());
        const CProcessResult result = RunProcess(vecCommand);
        EXPECT_EQ(result.nExitStatus, 0) << test.vecArgs.back();
        EXPECT_TRUE(result.strStdout.starts_with(test.pszStart)) << result.strStdout;
        EXPECT_EQ(result.strStderr, "");
    }
}

// The upgrade command's operands are one list, hosts first and the file last; its usage line says
// so rather than the parser's "HOST... FILE...".
TEST(CliInfoOptionsTest, UpgradeUsageNamesTheHostsAndOneFile) {
    const CProcessResult result = RunProcess({VOIPUPGRADE_CLI, "upgrade", "--help"});
    EXPECT_NE(result.strStdout.find("Usage: voipupgrade-cli upgrade [OPTIONS] [HOST...] FILE\n"),
              std::string::npos)
        << result.strStdout;
}

}  // namespace
