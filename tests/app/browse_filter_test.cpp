#include <gtest/gtest.h>

#include "app/browse_filter.h"

namespace {

TEST(BrowseFilterTest, EachKindOffersOnePatternOfItsOwn) {
    EXPECT_STREQ(BrowseFilterOf(UpgradeFileType::Firmware), "bin files(*.bin)|*.bin|");
    EXPECT_STREQ(BrowseFilterOf(UpgradeFileType::VoiceCoders), "hst files(*.hst)|*.hst|");
    EXPECT_STREQ(BrowseFilterOf(UpgradeFileType::H323Stack), "pdl files(*.pdl)|*.pdl|");
}

struct CFilterCase {
    const char* pszFilter;
    QStringList filters;
};

TEST(FileDialogFiltersTest, EachDescriptionCarriesItsPattern) {
    const CFilterCase CASES[] = {
        {"bin files(*.bin)|*.bin|", {"bin files(*.bin)"}},
        {"Images|*.png|All files (*)|*|", {"Images (*.png)", "All files (*)"}},
        {"", {}},
    };
    for (const CFilterCase& test : CASES) {
        EXPECT_EQ(FileDialogFilters(test.pszFilter), test.filters) << test.pszFilter;
    }
}

}  // namespace
