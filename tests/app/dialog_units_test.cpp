/*
 * Pins the integer arithmetic between dialog units and pixels: the rounding of MulDiv, the base
 * units taken from font metrics, the scaling across and down, and the way back. The loops stream
 * their input into the failure message, so that a failing case can be told from the rest.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/dialog_units.h"

namespace {

struct CMulDivCase {
    int nNumber;
    int nNumerator;
    int nDenominator;
    int nExpected;
};

// 1 * 6 / 4 is 1.5 and gives 2, while -1 gives -2; 5 * 7 / -2 shows that the sign may come from
// the denominator. INT_MAX * 4 does not fit 32 bits, so the product must not be cut to an int
// before the division.
TEST(MulDivTest, RoundsToNearestWithHalvesAwayFromZero) {
    const CMulDivCase CASES[] = {
        {0, 6, 4, 0},
        {1, 6, 4, 2},
        {2, 6, 4, 3},
        {303, 6, 4, 455},
        {172, 13, 8, 280},
        {31, 13, 8, 50},
        {45, 13, 8, 73},
        {14, 13, 8, 23},
        {-3, 6, 4, -5},
        {-1, 6, 4, -2},
        {5, 7, -2, -18},
        {-5, -7, 2, 18},
        {INT_MAX, 4, 8, 1073741824},
        {1 << 30, 6, 8, 805306368},
    };
    for (const CMulDivCase& test : CASES) {
        EXPECT_EQ(MulDiv(test.nNumber, test.nNumerator, test.nDenominator), test.nExpected)
            << test.nNumber << " * " << test.nNumerator << " / " << test.nDenominator;
    }
}

struct CBaseUnitsCase {
    int nLettersWidth;
    int nHeight;
    int nBaseX;
};

// The width is divided by 52: 337 / 52 is 6.48 and gives 6, 338 / 52 is 6.5 and gives 7. The
// height passes through unchanged.
TEST(BaseUnitsTest, AverageLetterWidthIsRounded) {
    const CBaseUnitsCase CASES[] = {
        {312, 13, 6},  // the classic 8-point dialog font at 96 dpi
        {337, 16, 6},  // 6.48
        {338, 16, 7},  // 6.5
        {363, 16, 7},  // 6.98
        {25, 5, 0},   {26, 5, 1},
    };
    for (const CBaseUnitsCase& test : CASES) {
        const CDialogBaseUnits units = BaseUnitsFromMetrics(test.nLettersWidth, test.nHeight);
        EXPECT_EQ(units.m_nBaseX, test.nBaseX) << test.nLettersWidth;
        EXPECT_EQ(units.m_nBaseY, test.nHeight) << test.nLettersWidth;
    }
}

struct CConversionCase {
    int nDialogUnits;
    int nPixelsX;
    int nPixelsY;
};

// 45 units are 45 * 6 / 4 = 67.5, so 68 pixels across, and 45 * 13 / 8 = 73.125, so 73 down.
TEST(DialogUnitsTest, FourUnitsAcrossAndEightDownMakeOneBaseUnit) {
    const CDialogBaseUnits units = {6, 13};
    const CConversionCase CASES[] = {
        {0, 0, 0},    {1, 2, 2},    {4, 6, 7},       {8, 12, 13},     {13, 20, 21},
        {14, 21, 23}, {45, 68, 73}, {172, 258, 280}, {281, 422, 457}, {303, 455, 492},
    };
    for (const CConversionCase& test : CASES) {
        EXPECT_EQ(DialogUnitsToPixelsX(test.nDialogUnits, units), test.nPixelsX)
            << test.nDialogUnits;
        EXPECT_EQ(DialogUnitsToPixelsY(test.nDialogUnits, units), test.nPixelsY)
            << test.nDialogUnits;
    }
}

TEST(DialogUnitsTest, FollowsTheBaseUnitsOfTheFont) {
    const CDialogBaseUnits units = {7, 16};
    EXPECT_EQ(DialogUnitsToPixelsX(303, units), 530);  // 530.25
    EXPECT_EQ(DialogUnitsToPixelsY(172, units), 344);
    EXPECT_EQ(DialogUnitsToPixelsX(2, units), 4);  // 3.5
    EXPECT_EQ(DialogUnitsToPixelsY(1, units), 2);
}

// A width that the window remembers in dialog units comes back as it was, whatever the font.
TEST(DialogUnitsTest, PixelsGoBackToTheDialogUnitsTheyCameFrom) {
    const CDialogBaseUnits FONTS[] = {{5, 10}, {6, 13}, {7, 16}, {13, 29}};
    for (const CDialogBaseUnits& units : FONTS) {
        // Can hold because a unit spans more than one pixel in each of these fonts. At base 5
        // across it is 1.25 pixels, so a rounding error of up to 0.5 pixel is at most 0.4 unit and
        // rounds away on the way back.
        for (int nUnits = 0; nUnits <= 400; ++nUnits) {
            EXPECT_EQ(PixelsToDialogUnitsX(DialogUnitsToPixelsX(nUnits, units), units), nUnits)
                << units.m_nBaseX << ": " << nUnits;
            EXPECT_EQ(PixelsToDialogUnitsY(DialogUnitsToPixelsY(nUnits, units), units), nUnits)
                << units.m_nBaseY << ": " << nUnits;
        }
    }
}

}  // namespace
