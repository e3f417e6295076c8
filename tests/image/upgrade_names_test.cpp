/*
 * Checks how the names of the image and compressed files are derived from the path of an upgrade
 * file. The parameterized test runs each path through both extensions, and the last test fixes the
 * exact buffer size at which a name still fits.
 */
#include "image/upgrade_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct CNameCase {
    const char* pszPath;
    const char* pszImage;
    const char* pszCompressed;
};

void PrintTo(const CNameCase& value, std::ostream* pOut) {
    *pOut << value.pszPath;
}

class UpgradeNamesTest : public testing::TestWithParam<CNameCase> {};

TEST_P(UpgradeNamesTest, ReplacesTheFirstExtensionOfTheLastComponent) {
    char szName[128];
    ASSERT_TRUE(DeriveUpgradeName(GetParam().pszPath, IMAGE_EXTENSION, szName, sizeof szName));
    EXPECT_STREQ(szName, GetParam().pszImage);
    ASSERT_TRUE(DeriveUpgradeName(GetParam().pszPath, COMPRESSED_EXTENSION, szName, sizeof szName));
    EXPECT_STREQ(szName, GetParam().pszCompressed);
}

// Up to three characters after the first dot give way and the rest stays: "fw.bin2" becomes
// "fw.~~~2", while "fw.b" just ends after the new extension. A dot in a folder does not count, so
// "C:/gw.old/fw" gets its extension appended.
INSTANTIATE_TEST_SUITE_P(
    Examples, UpgradeNamesTest,
    testing::Values(CNameCase{"C:/gw/fw.bin", "C:/gw/fw.~~~", "C:/gw/fw.CMP"},
                    CNameCase{"C:/gw/fw", "C:/gw/fw.~~~", "C:/gw/fw.CMP"},
                    CNameCase{"C:/gw.old/fw", "C:/gw.old/fw.~~~", "C:/gw.old/fw.CMP"},
                    CNameCase{"C:/gw/fw.new.bin", "C:/gw/fw.~~~.bin", "C:/gw/fw.CMP.bin"},
                    CNameCase{"C:/gw/fw.bin2", "C:/gw/fw.~~~2", "C:/gw/fw.CMP2"},
                    CNameCase{"C:/gw/fw.b", "C:/gw/fw.~~~", "C:/gw/fw.CMP"},
                    CNameCase{"fw.bin", "fw.~~~", "fw.CMP"}, CNameCase{"fw.", "fw.~~~", "fw.CMP"},
                    CNameCase{"/tmp/a.b/", "/tmp/a.b/.~~~", "/tmp/a.b/.CMP"}));

TEST(UpgradeNamesSizeTest, RefusesANameThatDoesNotFitAndWritesNothing) {
    const std::string strPath(20, 'x');
    // One byte more than the name needs, so that a write past the size passed in shows up in the
    // last one.
    char szName[26];
    std::fill(std::begin(szName), std::end(szName), '#');
    // 20 characters, a dot and three more need 25 bytes with the terminator.
    EXPECT_FALSE(DeriveUpgradeName(strPath.c_str(), IMAGE_EXTENSION, szName, 24));
    EXPECT_EQ(std::string(szName, sizeof szName), std::string(sizeof szName, '#'));
    ASSERT_TRUE(DeriveUpgradeName(strPath.c_str(), IMAGE_EXTENSION, szName, 25));
    EXPECT_EQ(std::string(szName), strPath + ".~~~");
    EXPECT_EQ(szName[25], '#');
}

}  // namespace
