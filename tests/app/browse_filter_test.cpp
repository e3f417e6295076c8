/*
 * Checks ParseBrowseFilter against a table of filter strings, after turning its entries into pairs
 * that GoogleTest can compare and print.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/browse_filter.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries EntriesOf(const char* pszFilter) {
    Entries entries;
    for (const CBrowseFilterEntry& entry : ParseBrowseFilter(pszFilter)) {
        entries.emplace_back(entry.m_strDescription, entry.m_strPattern);
    }
    return entries;
}

TEST(BrowseFilterTest, EachEntryIsADescriptionAndItsPattern) {
    // The closing bar may be missing, a description without a pattern is dropped, and an empty
    // description ends the list: "first|*.a||after the end|*.b|" gives one entry, and "|*.a|"
    // gives none.
    const std::pair<const char*, Entries> CASES[] = {
        {"bin files(*.bin)|*.bin|", {{"bin files(*.bin)", "*.bin"}}},
        {"Images|*.png|All files (*)|*|", {{"Images", "*.png"}, {"All files (*)", "*"}}},
        {"last|*.x", {{"last", "*.x"}}},
        {"pair|*.a|alone", {{"pair", "*.a"}}},
        {"Bin files (*.bin)|*.bin|All files (*.*)|*.*||",
         {{"Bin files (*.bin)", "*.bin"}, {"All files (*.*)", "*.*"}}},
        {"first|*.a||after the end|*.b|", {{"first", "*.a"}}},
        {"|*.a|", {}},
        {"", {}},
    };
    for (const auto& [pszFilter, entries] : CASES) {
        EXPECT_EQ(EntriesOf(pszFilter), entries) << pszFilter;
    }
}

}  // namespace
