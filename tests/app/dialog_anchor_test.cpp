/*
 * Checks the arithmetic that places a dialog control after its window has changed size. One test
 * runs a table of style flags against a single fixed growth, and the other confirms that zero
 * growth gives back the same rectangle even when anchors are set.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "app/dialog_anchor.h"
#include "app/dialog_template.h"

namespace {

struct CAnchorCase {
    std::uint32_t uStyle;
    CControlRect expected;
};

TEST(AnchoredRectTest, EachEdgeGrowsOrMovesWithTheWindowAsItsStyleSays) {
    const CControlRect RECT = {10, 20, 100, 50};
    const CAnchorCase CASES[] = {
        {0, {10, 20, 100, 50}},
        {STYLE_GROW_RIGHT, {10, 20, 130, 50}},
        {STYLE_MOVE_RIGHT, {40, 20, 100, 50}},
        {STYLE_GROW_DOWN, {10, 20, 100, 55}},
        {STYLE_MOVE_DOWN, {10, 25, 100, 50}},
        {STYLE_GROW_RIGHT | STYLE_GROW_DOWN, {10, 20, 130, 55}},
        {STYLE_MOVE_RIGHT | STYLE_MOVE_DOWN, {40, 25, 100, 50}},
        {STYLE_GROW_RIGHT | STYLE_MOVE_DOWN, {10, 25, 130, 50}},
        {STYLE_TABSTOP | STYLE_BORDER, {10, 20, 100, 50}},
    };
    for (const CAnchorCase& test : CASES) {
        // The two growths differ, so a mix-up of the axes would show: growing right makes the
        // width 100 + 30 = 130, while moving down makes the top 20 + 5 = 25.
        const CControlRect rect = AnchoredRect(RECT, test.uStyle, 30, 5);
        EXPECT_EQ(rect, test.expected) << "style " << test.uStyle;
    }
}

TEST(AnchoredRectTest, AWindowAtItsTemplateSizeLeavesEveryControlWhereItStands) {
    const CControlRect RECT = {7, 18, 220, 90};
    EXPECT_EQ(AnchoredRect(RECT, STYLE_GROW_RIGHT | STYLE_MOVE_DOWN, 0, 0), RECT);
}

}  // namespace
