#pragma once

#include <windows.h>

#include <vector>

#include "app/dialog_anchor.h"
#include "app/dialog_template.h"

// The anchored controls of a resizable dialog box, placed anew whenever its inside changes size.
// Their places in the template are converted each time with the dialog's own conversion, so that
// they stay right when the window moves to a monitor of another resolution and its font follows.
class CWin32AnchorLayout {
public:
    CWin32AnchorLayout() = default;
    // Taken once the controls exist; dialog must outlive the layout.
    CWin32AnchorLayout(HWND hDlg, const CDialogTemplate& dialog);

    // Places each anchored control for an inside of nWidth by nHeight pixels.
    void Apply(int nWidth, int nHeight) const;

    // The least size of the whole window, frame included: the template's.
    SIZE MinimumWindowSize() const;

private:
    struct CAnchored {
        HWND m_hWnd;
        const CControlTemplate* m_pControl;
    };

    CControlRect InPixels(int nX, int nY, int nWidth, int nHeight) const;

    HWND m_hDlg = nullptr;
    const CDialogTemplate* m_pDialog = nullptr;
    std::vector<CAnchored> m_vecAnchored;
};
