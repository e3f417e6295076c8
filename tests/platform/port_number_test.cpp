/*
 * Checks ParsePortNumber against a table of texts, each with the port expected or nullopt for a
 * text that must be refused.
 */
#include "platform/port_number.h"

#include <gtest/gtest.h>

namespace {

struct CPortCase {
    const char* pszText;
    std::optional<std::uint16_t> uPort;
};

TEST(ParsePortNumberTest, AcceptsOnlyDecimalPortNumbers) {
    // The leading zero of "06969" does not make it octal. 65536 would wrap to 0 in sixteen bits,
    // and the twenty digits overflow even 64 bits, so both must be refused.
    const CPortCase CASES[] = {
        {"69", 69},
        {"1", 1},
        {"65535", 65535},
        {"06969", 6969},
        {"0", std::nullopt},
        {"65536", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+69", std::nullopt},
        {" 69", std::nullopt},
        {"69 ", std::nullopt},
        {"69x", std::nullopt},
        {"0x45", std::nullopt},
        {"abc", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const CPortCase& test : CASES) {
        EXPECT_EQ(ParsePortNumber(test.pszText), test.uPort) << '"' << test.pszText << '"';
    }
}

}  // namespace
