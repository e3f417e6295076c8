/*
 * Fixes which texts count as an IPv4 address and how addresses are written back. The parser tests
 * demand strict dotted decimal, the formatter test sends its output through the parser again, and
 * the last test covers the wider question of whether a text looks like a number even where the
 * strict parser refuses it.
 */
#include "platform/ipv4_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An empty address marks a text that must be refused; the formatter test dereferences the field,
// so its rows need a value.
struct CAddressCase {
    const char* pszText;
    std::optional<std::uint32_t> uAddress;
};

TEST(ParseDottedIPv4Test, ReadsOnlyFourDecimalPartsOfAtMost255) {
    const CAddressCase CASES[] = {
        {"127.0.0.1", 0x7F000001},         {"0.0.0.0", 0},
        {"255.255.255.255", 0xFFFFFFFF},   {"192.168.10.200", 0xC0A80AC8},
        {"127.0.1.010", std::nullopt},     {"127.0.1.08", std::nullopt},
        {"127.0.1.00", std::nullopt},      {"0127.0.0.1", std::nullopt},
        {"127.1", std::nullopt},           {"127.0.1", std::nullopt},
        {"2130706433", std::nullopt},      {"0x7f.0.0.1", std::nullopt},
        {"127.0.0.1.", std::nullopt},      {"127.0.0.1.5", std::nullopt},
        {"127..0.1", std::nullopt},        {".127.0.0.1", std::nullopt},
        {"127.0.0.256", std::nullopt},     {"127.0.0.1000", std::nullopt},
        {"+127.0.0.1", std::nullopt},      {"127.+0.0.1", std::nullopt},
        {"127.-0.0.1", std::nullopt},      {"127.0.0.1 ", std::nullopt},
        {" 127.0.0.1", std::nullopt},      {"127.0.0.1 127.0.0.2", std::nullopt},
        {"127.0.0.1\t", std::nullopt},     {"", std::nullopt},
        {"gateway.example", std::nullopt},
    };
    for (const CAddressCase& test : CASES) {
        EXPECT_EQ(ParseDottedIPv4(test.pszText), test.uAddress) << '"' << test.pszText << '"';
        EXPECT_EQ(IsDottedIPv4(test.pszText), test.uAddress.has_value()) << test.pszText;
    }
}

TEST(ParseDottedIPv4Test, StopsAtAnEmbeddedNul) {
    // The length of 12 keeps the NUL and ".5" in the string; without it the text would end as a
    // valid 127.0.0.1.
    EXPECT_EQ(ParseDottedIPv4(std::string("127.0.0.1\0.5", 12)), std::nullopt);
}

// The text that the parser reads back to the same address, with no leading zero in any part.
TEST(FormatDottedIPv4Test, WritesWhatTheParserReadsBack) {
    const CAddressCase CASES[] = {
        {"0.0.0.0", 0},
        {"127.0.0.1", 0x7F000001},
        {"10.0.100.9", 0x0A006409},
        {"192.168.10.200", 0xC0A80AC8},
        {"255.255.255.255", 0xFFFFFFFF},
    };
    for (const CAddressCase& test : CASES) {
        EXPECT_EQ(FormatDottedIPv4(*test.uAddress), test.pszText);
        EXPECT_EQ(ParseDottedIPv4(FormatDottedIPv4(*test.uAddress)), test.uAddress);
    }
}

struct CNumericCase {
    const char* pszText;
    bool bNumeric;
};

TEST(LooksNumericTest, TheFormsThatAddressReadersTakeAreNumbers) {
    const CNumericCase CASES[] = {
        {"127.0.1.010", true}, {"127.1", true},        {"2130706433", true},
        {"0x7f.1", true},      {"0X7F000001", true},   {"127.0.0.1.", true},
        {"1.2.3.4.5", true},   {"300.1.1.1", true},    {"10.0.0.1", true},
        {"gateway", false},    {"gw3.example", false}, {"3com.example", false},
        {"cafe.be", false},    {"10.0.0.1-gw", false}, {"", false},
        {"...", false},        {"1e5.example", false}, {"127.0.0.1 x", false},
    };
    for (const CNumericCase& test : CASES) {
        EXPECT_EQ(LooksNumeric(test.pszText), test.bNumeric) << '"' << test.pszText << '"';
    }
}

}  // namespace
