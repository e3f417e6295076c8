#include "app/win32/win32_anchor_layout.h"

namespace {

constexpr std::uint32_t ANCHOR_STYLES =
    STYLE_GROW_RIGHT | STYLE_MOVE_RIGHT | STYLE_GROW_DOWN | STYLE_MOVE_DOWN;

CControlRect RectInDialog(HWND hDlg, HWND hControl) {
    RECT rect{};
    GetWindowRect(hControl, &rect);
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

// The dialog's children stand in template order, that of their creation, whatever their IDs:
// group boxes without one are anchored too.
CWin32AnchorLayout::CWin32AnchorLayout(HWND hDlg, const CDialogTemplate& dialog) {
    RECT rectClient{};
    GetClientRect(hDlg, &rectClient);
    m_nWidth = rectClient.right;
    m_nHeight = rectClient.bottom;
    HWND hChild = GetWindow(hDlg, GW_CHILD);
    for (const CControlTemplate& control : dialog.m_controls) {
        if (hChild == nullptr) {
            break;
        }
        if ((control.m_uStyle & ANCHOR_STYLES) != 0) {
            m_vecAnchored.push_back({hChild, RectInDialog(hDlg, hChild), control.m_uStyle});
        }
        hChild = GetWindow(hChild, GW_HWNDNEXT);
    }
}

void CWin32AnchorLayout::Apply(int nWidth, int nHeight) const {
    for (const CAnchored& anchored : m_vecAnchored) {
        const CControlRect rect = AnchoredRect(anchored.m_rect, anchored.m_uStyle,
                                               nWidth - m_nWidth, nHeight - m_nHeight);
        SetWindowPos(anchored.m_hWnd, nullptr, rect.m_nX, rect.m_nY, rect.m_nWidth, rect.m_nHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(anchored.m_hWnd, nullptr, TRUE);
    }
}
