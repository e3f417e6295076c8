/*
 * Checks the option part of TFTP requests and acknowledgements as pure byte and text conversions,
 * with no session or server. Requested options are turned into name and value strings, an
 * acknowledgement body is read back against what was asked, and the resulting grant is put into
 * words for the operator. The first two are table driven: a row holds input and expected result,
 * and one test body runs for each row. Refusals and descriptions are compared as their full report
 * text, so changing a message means changing the rows here too.
 */
#include "tftp/tftp_option_negotiation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tftp/report_text.h"

namespace {

std::string Appended(const CTftpOptions& asked, std::int64_t nTransferSize) {
    // Holds just the room an option request has beyond a plain one. The longest row, "All", needs
    // 54 bytes of it: 14 for blksize, 17 for windowsize and 23 for tsize, zeros included.
    std::uint8_t buffer[TFTP_OPTION_REQUEST_SIZE - TFTP_REQUEST_SIZE];
    const std::size_t uLength = AppendTftpOptions(buffer, asked, nTransferSize);
    // The length is passed explicitly because the bytes contain zeros; building from the pointer
    // alone would stop after the first option name.
    return {reinterpret_cast<const char*>(buffer), uLength};
}

struct CAppendCase {
    const char* pszName;
    // In order: block size, window size, and whether the transfer size is asked for. A 0 or false
    // means the option is not asked.
    CTftpOptions asked;
    std::int64_t nTransferSize;
    std::string strExpected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const CAppendCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class AppendTftpOptionsTest : public ::testing::TestWithParam<CAppendCase> {};

// The whole string is compared, so the order blksize, windowsize, tsize is fixed here as well as
// the zeros.
TEST_P(AppendTftpOptionsTest, WritesEachAskedOptionAsNameAndValueEachEndedByZero) {
    EXPECT_EQ(Appended(GetParam().asked, GetParam().nTransferSize), GetParam().strExpected);
}

using namespace std::string_literals;

// Names and values are separate literals because an octal escape takes up to three digits:
// "\01428" would be read as character \014 followed by "28". "Nothing" passes size 123 to show
// that a size is not written unless its flag is set, while "DownloadSize" shows that a 0 is
// written when it is. The size in "All" is 2^53 + 1, which a detour through double would change.
INSTANTIATE_TEST_SUITE_P(Options, AppendTftpOptionsTest,
                         ::testing::Values(CAppendCase{"Nothing", {}, 123, ""},
                                           CAppendCase{"BlockSize",
                                                       {1428, 0, false},
                                                       0,
                                                       "blksize\0"s
                                                       "1428\0"s},
                                           CAppendCase{"WindowSize",
                                                       {0, 16, false},
                                                       0,
                                                       "windowsize\0"s
                                                       "16\0"s},
                                           CAppendCase{"DownloadSize",
                                                       {0, 0, true},
                                                       0,
                                                       "tsize\0"s
                                                       "0\0"s},
                                           CAppendCase{"All",
                                                       {65464, 65535, true},
                                                       9007199254740993,
                                                       "blksize\0"s
                                                       "65464\0"s
                                                       "windowsize\0"s
                                                       "65535\0"s
                                                       "tsize\0"s
                                                       "9007199254740993\0"s}),
                         [](const ::testing::TestParamInfo<CAppendCase>& info) {
                             // Becomes the last part of the test name, so it must be unique in the
                             // table and made of letters, digits or underscores.
                             return info.param.pszName;
                         });

struct COackCase {
    const char* pszName;
    CTftpOptions asked;
    std::string strOack;     // after the opcode
    std::string strRefusal;  // empty: accepted
    // Compared only when strRefusal is empty; refused rows leave it at {}.
    CTftpOptions granted;
    // -1 when the acknowledgement carries no tsize.
    std::int64_t nTransferSize;
};

void PrintTo(const COackCase& test, std::ostream* pStream) {
    *pStream << test.pszName;
}

class ReadTftpOackTest : public ::testing::TestWithParam<COackCase> {};

TEST_P(ReadTftpOackTest, AcceptsWhatWasAskedWithinItsValueAndRefusesTheRest) {
    const COackCase& test = GetParam();
    CTftpGrant grant;
    // The size leaves out the zero that std::string keeps behind its data. In "ValueNotEnded" the
    // reader gets 11 bytes, and reading one further would find that zero and take the value as
    // ended.
    const std::optional<CTftpReport> refusal =
        ReadTftpOack(reinterpret_cast<const std::uint8_t*>(test.strOack.data()),
                     test.strOack.size(), test.asked, &grant);
    // No refusal becomes an empty string, so a single comparison catches a wrong text, a missing
    // refusal and an unexpected one.
    const std::string strRefusal = refusal ? ReportText(*refusal) : std::string();
    EXPECT_EQ(strRefusal, test.strRefusal);
    if (test.strRefusal.empty()) {
        EXPECT_EQ(grant.options.uBlockSize, test.granted.uBlockSize);
        EXPECT_EQ(grant.options.uWindowSize, test.granted.uWindowSize);
        EXPECT_EQ(grant.options.bTransferSize, test.granted.bTransferSize);
        EXPECT_EQ(grant.nTransferSize, test.nTransferSize);
    }
}

// Sets the upper limits for most rows below: 1428 itself is accepted and 2048 refused, 16 is
// accepted and 17 refused.
const CTftpOptions ALL{1428, 16, true};
// Shared by the rows whose name and value pairs cannot be read, and by the one that grants the
// same option twice, even with equal values.
const std::string MALFORMED = "The server sent a malformed option acknowledgement.\r\n";

// The rows pin both ends of each range: blksize 8 passes and 7 does not, windowsize 1 passes and 0
// does not. tsize is asked by a flag only, so 70000 has no asked value to exceed. "HugeValue" does
// not fit 32 bits, where it would wrap to 1215752191; the report has to show the digits as sent.
// An unknown name such as timeout gets the same refusal as a known option that was not asked.
INSTANTIATE_TEST_SUITE_P(
    Acknowledgements, ReadTftpOackTest,
    ::testing::Values(COackCase{"AllAsGranted", ALL,
                                "blksize\0"s
                                "1428\0windowsize\0"s
                                "16\0tsize\0"s
                                "70000\0"s,
                                "", ALL, 70000},
                      COackCase{"NamesInAnyCase",
                                ALL,
                                "BLKSIZE\0"s
                                "1024\0WindowSize\0"s
                                "8\0"s,
                                "",
                                {1024, 8, false},
                                -1},
                      COackCase{"SmallerValues",
                                ALL,
                                "blksize\0"s
                                "8\0windowsize\0"s
                                "1\0"s,
                                "",
                                {8, 1, false},
                                -1},
                      COackCase{"NothingGranted", ALL, "", "", {}, -1},
                      COackCase{"BlockSizeNotAsked",
                                {0, 16, false},
                                "blksize\0"s
                                "512\0"s,
                                "The server granted an option that was not asked for: blksize.\r\n",
                                {},
                                -1},
                      COackCase{"UnknownOption",
                                ALL,
                                "timeout\0"s
                                "5\0"s,
                                "The server granted an option that was not asked for: timeout.\r\n",
                                {},
                                -1},
                      COackCase{"LargerBlockSize",
                                ALL,
                                "blksize\0"s
                                "2048\0"s,
                                "The server granted blksize 2048, more than the 1428 asked.\r\n",
                                {},
                                -1},
                      COackCase{"LargerWindowSize",
                                ALL,
                                "windowsize\0"s
                                "17\0"s,
                                "The server granted windowsize 17, more than the 16 asked.\r\n",
                                {},
                                -1},
                      COackCase{
                          "HugeValue",
                          ALL,
                          "blksize\0"s
                          "99999999999\0"s,
                          "The server granted blksize 99999999999, more than the 1428 asked.\r\n",
                          {},
                          -1},
                      COackCase{"BlockSizeBelowItsRange",
                                ALL,
                                "blksize\0"s
                                "7\0"s,
                                "The server granted blksize 7, which is no valid value.\r\n",
                                {},
                                -1},
                      COackCase{"WindowSizeZero",
                                ALL,
                                "windowsize\0"s
                                "0\0"s,
                                "The server granted windowsize 0, which is no valid value.\r\n",
                                {},
                                -1},
                      COackCase{"GrantedTwice",
                                ALL,
                                "blksize\0"s
                                "512\0blksize\0"s
                                "512\0"s,
                                MALFORMED,
                                {},
                                -1},
                      COackCase{"NoValue", ALL, "blksize\0"s, MALFORMED, {}, -1},
                      COackCase{"ValueNotEnded",
                                ALL,
                                "blksize\0"s
                                "512"s,
                                MALFORMED,
                                {},
                                -1},
                      COackCase{"EmptyValue", ALL, "blksize\0\0"s, MALFORMED, {}, -1},
                      COackCase{"NotDigits",
                                ALL,
                                "blksize\0"s
                                "-512\0"s,
                                MALFORMED,
                                {},
                                -1},
                      COackCase{"EmptyName",
                                ALL,
                                "\0"s
                                "512\0"s,
                                MALFORMED,
                                {},
                                -1}),
    [](const ::testing::TestParamInfo<COackCase>& info) { return info.param.pszName; });

// One grant is reused, and each assignment to options replaces all three fields, so nothing from
// the step before shows up in the next text.
TEST(DescribeTftpGrantTest, ListsWhatWasGrantedOrSaysThatNothingWas) {
    CTftpGrant grant;
    EXPECT_EQ(ReportText(DescribeTftpGrant(grant)), "Options: none granted; plain transfer.\r\n");
    grant.options = {1428, 16, false};
    EXPECT_EQ(ReportText(DescribeTftpGrant(grant)), "Options: blksize 1428, windowsize 16.\r\n");
    grant.options = {0, 0, true};
    // Larger than 32 bits can hold; a narrowed value would be reported as 705032704.
    grant.nTransferSize = 5000000000;
    EXPECT_EQ(ReportText(DescribeTftpGrant(grant)), "Options: tsize 5000000000.\r\n");
}

}  // namespace
