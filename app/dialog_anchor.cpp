/*
 * Treats width and height separately; where a control has both the growing and the moving style of
 * one direction, growing wins.
 */
#include "app/dialog_anchor.h"

#include "app/dialog_template.h"

CControlRect AnchoredRect(const CControlRect& rect, std::uint32_t uStyle, int nGrowX, int nGrowY) {
    CControlRect anchored = rect;
    if ((uStyle & STYLE_GROW_RIGHT) != 0) {
        // With nGrowX 40, a width of 340 becomes 380, and a control at 384 that moves goes to 424.
        anchored.m_nWidth += nGrowX;
    } else if ((uStyle & STYLE_MOVE_RIGHT) != 0) {
        anchored.m_nX += nGrowX;
    }
    if ((uStyle & STYLE_GROW_DOWN) != 0) {
        anchored.m_nHeight += nGrowY;
    } else if ((uStyle & STYLE_MOVE_DOWN) != 0) {
        anchored.m_nY += nGrowY;
    }
    return anchored;
}
