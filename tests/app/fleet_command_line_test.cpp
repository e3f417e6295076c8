// What the fleet window takes from its command line, and what it tells of the rest.

#include "app/fleet_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CCommandCase {
    // Becomes the test's name through the lambda below, so each must be unique and hold only
    // letters, digits and underscores.
    const char* pszName;
    std::vector<std::string> vecArgs;
    // Empty both when no kind is given and when the word given is unknown; uProblems tells these
    // apart.
    std::optional<UpgradeFileType> eKind;
    std::string strHostsFile;
    std::string strFile;
    // Only the number of problems is compared, not their wording.
    std::size_t uProblems;
};

class FleetCommandLineTest : public ::testing::TestWithParam<CCommandCase> {};

TEST_P(FleetCommandLineTest, TakesWhatItCanAndTellsTheRest) {
    const CCommandCase& test = GetParam();
    const CFleetCommandLine command = ParseFleetCommandLine(test.vecArgs);
    EXPECT_EQ(command.eKind, test.eKind);
    EXPECT_EQ(command.strHostsFile, test.strHostsFile);
    EXPECT_EQ(command.strFile, test.strFile);
    EXPECT_EQ(command.vecProblems.size(), test.uProblems);
}

// A problem does not end the parsing: in UnknownKind the word bios is used up as the value of
// --type and counted once, and fw.bin is still taken as the file. Of two files the first is kept
// and the second counted. After a bare -- a leading dash no longer marks an option, so -odd.bin is
// a file.
INSTANTIATE_TEST_SUITE_P(
    Cases, FleetCommandLineTest,
    ::testing::Values(
        CCommandCase{"Nothing", {}, std::nullopt, "", "", 0},
        CCommandCase{"FileAlone", {"fw.bin"}, std::nullopt, "", "fw.bin", 0},
        CCommandCase{"All",
                     {"--type", "voice-coders", "--hosts", "h.txt", "dsp.hst"},
                     UpgradeFileType::VoiceCoders,
                     "h.txt",
                     "dsp.hst",
                     0},
        CCommandCase{"WithEquals",
                     {"--type=h323-stack", "--hosts=h.txt"},
                     UpgradeFileType::H323Stack,
                     "h.txt",
                     "",
                     0},
        CCommandCase{"UnknownKind", {"--type", "bios", "fw.bin"}, std::nullopt, "", "fw.bin", 1},
        CCommandCase{"MissingValue", {"--hosts"}, std::nullopt, "", "", 1},
        CCommandCase{"UnknownOption", {"-x", "fw.bin"}, std::nullopt, "", "fw.bin", 1},
        CCommandCase{"TwoFiles", {"a.bin", "b.bin"}, std::nullopt, "", "a.bin", 1},
        CCommandCase{"DashedFileAfterTheEnd", {"--", "-odd.bin"}, std::nullopt, "", "-odd.bin", 0}),
    [](const ::testing::TestParamInfo<CCommandCase>& info) { return info.param.pszName; });

}  // namespace
