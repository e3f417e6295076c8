#pragma once

#include <windows.h>

#include <vector>

#include "app/dialog_anchor.h"
#include "app/dialog_template.h"

// The anchored controls of a resizable dialog box, placed anew whenever its inside changes size.
// It is taken once the controls stand where the template put them.
class CWin32AnchorLayout {
public:
    CWin32AnchorLayout() = default;
    CWin32AnchorLayout(HWND hDlg, const CDialogTemplate& dialog);

    // Places each anchored control for an inside of nWidth by nHeight pixels.
    void Apply(int nWidth, int nHeight) const;

private:
    struct CAnchored {
        HWND m_hWnd;
        CControlRect m_rect;  // where the template put it, in pixels
        std::uint32_t m_uStyle;
    };

    std::vector<CAnchored> m_vecAnchored;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
