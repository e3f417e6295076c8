/*
 * Checks that FileDialogFilters turns pipe-separated pairs of description and pattern into Qt
 * filters, adding the pattern in parentheses only where the description lacks it.
 */
#include <gtest/gtest.h>

#include "app/qt/file_dialog_filters.h"

namespace {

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
