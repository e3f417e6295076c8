/*
 * Runs ParseCommandLine over made-up argument lists. One class records the calls it gets, which
 * pins down how markers are stripped and how the last parameter is told; CUpgradeCommandLineInfo
 * then goes through the same parser, and its address and flag are compared with a table.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/command_line_info.h"
#include "app/upgrade_command_line_info.h"

namespace {

std::vector<const char*> Argv(const std::vector<const char*>& vecParams) {
    // The parser skips the first element as the program's name. The vector borrows the pointers,
    // so the strings must outlive it.
    std::vector<const char*> vecArgv = {"voipupgrade"};
    vecArgv.insert(vecArgv.end(), vecParams.begin(), vecParams.end());
    return vecArgv;
}

class CRecordingCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const char* pszParam, bool bFlag, bool bLast) override {
        m_vecCalls.emplace_back(pszParam, bFlag, bLast);
    }
    std::vector<std::tuple<std::string, bool, bool>> m_vecCalls;
};

TEST(ParseCommandLineTest, StripsOneMarkerAndTellsFlagAndLast) {
    CRecordingCommandLineInfo info;
    // One marker goes and the rest stays: "--d" arrives as "-d" and "-" as an empty flag, while an
    // empty parameter is no flag. The last position alone sets the third value.
    const std::vector<const char*> vecArgv = Argv({"-a", "/b", "c", "--d", "-", ""});
    ParseCommandLine(info, static_cast<int>(vecArgv.size()), vecArgv.data());
    const std::vector<std::tuple<std::string, bool, bool>> vecExpected = {
        {"a", true, false},  {"b", true, false}, {"c", false, false},
        {"-d", true, false}, {"", true, false},  {"", false, true},
    };
    EXPECT_EQ(info.m_vecCalls, vecExpected);
}

TEST(ParseCommandLineTest, ProgramNameAloneCallsNothing) {
    CRecordingCommandLineInfo info;
    const std::vector<const char*> vecArgv = Argv({});
    ParseCommandLine(info, static_cast<int>(vecArgv.size()), vecArgv.data());
    EXPECT_TRUE(info.m_vecCalls.empty());
}

struct CGatewayCase {
    const char* pszName;
    std::vector<const char*> vecParams;
    bool bGiven;
    const char* pszAddress;
};

// GoogleTest finds this through the argument's namespace and prints the case's name in its
// messages instead of the raw bytes.
void PrintTo(const CGatewayCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class GatewayAddressTest : public testing::TestWithParam<CGatewayCase> {};

TEST_P(GatewayAddressTest, TakesTheParameterAfterTheHFlag) {
    const CGatewayCase& test = GetParam();
    CUpgradeCommandLineInfo info;
    const std::vector<const char*> vecArgv = Argv(test.vecParams);
    ParseCommandLine(info, static_cast<int>(vecArgv.size()), vecArgv.data());
    EXPECT_EQ(info.m_bGatewayIPGiven, test.bGiven);
    EXPECT_EQ(info.m_strGatewayIP, test.pszAddress);
}

const CGatewayCase GATEWAY_CASES[] = {
    {"NoParameters", {}, false, ""},
    {"DashUpper", {"-H", "10.0.0.5"}, true, "10.0.0.5"},
    {"SlashUpper", {"/H", "10.0.0.5"}, true, "10.0.0.5"},
    {"DashLower", {"-h", "10.0.0.5"}, true, "10.0.0.5"},
    {"SlashLower", {"/h", "10.0.0.5"}, true, "10.0.0.5"},
    {"FlagLast", {"-H"}, true, ""},
    {"NoBlank", {"-H10.0.0.5"}, false, ""},
    {"LongerFlag", {"-host", "10.0.0.5"}, false, ""},
    {"NoMarker", {"H", "10.0.0.5"}, false, ""},
    {"DoubleMarker", {"--H", "10.0.0.5"}, false, ""},
    {"FlagAfterH", {"-H", "-x"}, true, "x"},
    {"SlashFlagAfterH", {"-H", "/x"}, true, "x"},
    {"LastAddressWins", {"-H", "10.0.0.1", "-H", "10.0.0.2"}, true, "10.0.0.2"},
    {"SecondHAsAddressThenStartsOver", {"-H", "-H", "10.0.0.2"}, true, "10.0.0.2"},
    {"TrailingHKeepsEarlierAddress", {"-H", "10.0.0.1", "-H"}, true, "10.0.0.1"},
    {"AddressBeforeFlag", {"10.0.0.5", "-H"}, true, ""},
    {"OtherParametersIgnored",
     {"-x", "file.bin", "-H", "10.0.0.5", "extra", "/y"},
     true,
     "10.0.0.5"},
    {"EmptyAddress", {"-H", ""}, true, ""},
    {"AddressNotChecked", {"-H", "not an address"}, true, "not an address"},
};

INSTANTIATE_TEST_SUITE_P(UpgradeCommandLines, GatewayAddressTest, testing::ValuesIn(GATEWAY_CASES),
                         [](const testing::TestParamInfo<CGatewayCase>& info) {
                             // Test names may hold letters, digits and underscores and must be
                             // unique, so the case names have to follow that.
                             return std::string(info.param.pszName);
                         });

}  // namespace
