#include "app/win32/win32_anchor_layout.h"

namespace {

constexpr std::uint32_t ANCHOR_STYLES =
    STYLE_GROW_RIGHT | STYLE_MOVE_RIGHT | STYLE_GROW_DOWN | STYLE_MOVE_DOWN;

}  // namespace

// The dialog's children stand in template order, that of their creation, whatever their IDs:
// group boxes without one are anchored too.
CWin32AnchorLayout::CWin32AnchorLayout(HWND hDlg, const CDialogTemplate& dialog)
    : m_hDlg(hDlg), m_pDialog(&dialog) {
    HWND hChild = GetWindow(hDlg, GW_CHILD);
    for (const CControlTemplate& control : dialog.m_controls) {
        if (hChild == nullptr) {
            break;
        }
        if ((control.m_uStyle & ANCHOR_STYLES) != 0) {
            m_vecAnchored.push_back({hChild, &control});
        }
        hChild = GetWindow(hChild, GW_HWNDNEXT);
    }
}

// Place and size each converted on their own, as the dialog manager does when it creates a
// control: the right edge is not rounded in its own right.
CControlRect CWin32AnchorLayout::InPixels(int nX, int nY, int nWidth, int nHeight) const {
    RECT rect = {nX, nY, nWidth, nHeight};
    MapDialogRect(m_hDlg, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void CWin32AnchorLayout::Apply(int nWidth, int nHeight) const {
    if (m_vecAnchored.empty()) {
        return;
    }
    const CControlRect inside = InPixels(0, 0, m_pDialog->m_nWidth, m_pDialog->m_nHeight);
    for (const CAnchored& anchored : m_vecAnchored) {
        const CControlTemplate& control = *anchored.m_pControl;
        const CControlRect placed =
            AnchoredRect(InPixels(control.m_nX, control.m_nY, control.m_nWidth, control.m_nHeight),
                         control.m_uStyle, nWidth - inside.m_nWidth, nHeight - inside.m_nHeight);
        SetWindowPos(anchored.m_hWnd, nullptr, placed.m_nX, placed.m_nY, placed.m_nWidth,
                     placed.m_nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(anchored.m_hWnd, nullptr, TRUE);
    }
}

// Nothing before the layout is taken: the window is still being made at its template's size.
SIZE CWin32AnchorLayout::MinimumWindowSize() const {
    if (m_pDialog == nullptr) {
        return {};
    }
    const CControlRect inside = InPixels(0, 0, m_pDialog->m_nWidth, m_pDialog->m_nHeight);
    RECT rect = {0, 0, inside.m_nWidth, inside.m_nHeight};
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongPtrW(m_hDlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(m_hDlg, GWL_EXSTYLE)));
    return {rect.right - rect.left, rect.bottom - rect.top};
}
