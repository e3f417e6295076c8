/*
 * Checks how a dialog template's font name and point size become a QFont, and how the dialog base
 * units follow from that font. A small helper builds templates that differ only in those two
 * values.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "app/qt/dialog_font.h"

namespace {

CDialogTemplate TemplateWithFont(const char* pszFontName, int nPointSize) {
    return {1, "caption", 100, 50, pszFontName, nPointSize, 0, {}};
}

TEST(DialogFontTest, InstalledFontIsTakenAtItsPointSize) {
    // Without this family installed the lines below would test the fallback instead, so the test
    // stops here.
    ASSERT_TRUE(QFontDatabase::hasFamily("DejaVu Sans"));
    const QFont font = DialogFont(TemplateWithFont("DejaVu Sans", 10));
    EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans");
    EXPECT_EQ(font.pointSize(), 10);
}

TEST(DialogFontTest, MissingFontGivesTheSystemSansSerifAtTheSamePointSize) {
    const QFont font = DialogFont(TemplateWithFont("No Such Dialog Font", 8));
    EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
    EXPECT_EQ(font.pointSize(), 8);
}

TEST(DialogFontTest, BaseUnitsGrowWithTheFont) {
    const CDialogBaseUnits small = BaseUnitsOf(DialogFont(TemplateWithFont("DejaVu Sans", 8)));
    const CDialogBaseUnits large = BaseUnitsOf(DialogFont(TemplateWithFont("DejaVu Sans", 16)));
    EXPECT_GT(small.m_nBaseX, 0);
    // Only the order of the units is compared, since exact pixel sizes depend on the display and
    // the font rendering.
    EXPECT_GT(small.m_nBaseY, small.m_nBaseX);
    EXPECT_GT(large.m_nBaseX, small.m_nBaseX);
    EXPECT_GT(large.m_nBaseY, small.m_nBaseY);
}

}  // namespace
