#pragma once

#include <cstdint>

// A control's place and size, in whatever unit its dialog is measured in.
struct CControlRect {
    int m_nX;
    int m_nY;
    int m_nWidth;
    int m_nHeight;
    bool operator==(const CControlRect&) const = default;
};

// Where a control that stands at rect in its template stands once its dialog is nGrowX wider and
// nGrowY taller than the template, as its anchoring styles (STYLE_GROW_RIGHT and its kind) say.
CControlRect AnchoredRect(const CControlRect& rect, std::uint32_t uStyle, int nGrowX, int nGrowY);
