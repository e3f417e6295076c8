/*
 * Turns a dialog template of the program into the block of words that the system reads as an
 * extended dialog template. DialogTemplateImage writes the header and then one item per control,
 * all through one CTemplateWriter that collects the words. The two window style functions
 * translate the template's own flags, and the image takes its styles from them too, so a caller
 * that asks for a style gets the one the window is made with. The fields carry no names or
 * lengths: the order and width of the writes alone give them their meaning.
 */
#include "app/win32/dialog_template_image.h"

#include <commctrl.h>

#include <cstdint>
#include <string>

#include "platform/win32/wide_text.h"

namespace {

// The predefined classes of dialog controls, as their atoms.
constexpr WORD BUTTON_CLASS = 0x0080;
constexpr WORD EDIT_CLASS = 0x0081;
constexpr WORD STATIC_CLASS = 0x0082;

constexpr WORD EXTENDED_TEMPLATE_VERSION = 1;
constexpr WORD EXTENDED_TEMPLATE_SIGNATURE = 0xFFFF;
constexpr WORD CLASS_ATOM_FOLLOWS = 0xFFFF;

struct CStyleBit {
    std::uint32_t uTemplateStyle;
    DWORD dwWindowStyle;
};

// The ES_ and BS_ values share the low bits, whose meaning depends on the control's class:
// BS_DEFPUSHBUTTON is 1, which an edit box reads as ES_CENTER. STYLE_DEFAULT therefore belongs on
// push buttons.
constexpr CStyleBit STYLE_BITS[] = {
    {STYLE_GROUP, WS_GROUP},           {STYLE_TABSTOP, WS_TABSTOP},
    {STYLE_BORDER, WS_BORDER},         {STYLE_AUTOHSCROLL, ES_AUTOHSCROLL},
    {STYLE_MULTILINE, ES_MULTILINE},   {STYLE_READONLY, ES_READONLY},
    {STYLE_WANTRETURN, ES_WANTRETURN}, {STYLE_VSCROLL, WS_VSCROLL},
    {STYLE_DEFAULT, BS_DEFPUSHBUTTON},
};

// A table is a report list view whose rows the dialog gives when it draws them (LVS_OWNERDATA),
// its class named rather than predefined.
constexpr const char* TABLE_CLASS = "SysListView32";

DWORD KindStyle(ControlKind eKind) {
    switch (eKind) {
        case ControlKind::GroupBox:
            return BS_GROUPBOX;
        case ControlKind::Static:
            return SS_LEFT;
        case ControlKind::Edit:
            return ES_LEFT;
        case ControlKind::PushButton:
            return BS_PUSHBUTTON;
        case ControlKind::AutoRadioButton:
            return BS_AUTORADIOBUTTON;
        case ControlKind::AutoCheckBox:
            return BS_AUTOCHECKBOX;
        case ControlKind::Table:
            // LVS_SHOWSELALWAYS keeps the selected rows marked while another control has the
            // focus.
            return LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS;
    }
    return 0;
}

// Group boxes, push buttons, radio buttons and check boxes are all of the button class and differ
// by KindStyle. A table must not come here, as its class has no predefined atom.
WORD ClassAtom(ControlKind eKind) {
    switch (eKind) {
        case ControlKind::Static:
            return STATIC_CLASS;
        case ControlKind::Edit:
            return EDIT_CLASS;
        default:
            return BUTTON_CLASS;
    }
}

DWORD DialogExtendedStyle(const CDialogTemplate& dialog) {
    return (dialog.m_uStyle & DIALOG_ACCEPTFILES) != 0 ? WS_EX_ACCEPTFILES : 0;
}

class CTemplateWriter {
public:
    void Word(WORD wValue) { m_vecWords.push_back(wValue); }
    // Keeps the sign of a negative coordinate: -1 is stored as 0xFFFF.
    void Short(int nValue) { Word(static_cast<WORD>(static_cast<std::int16_t>(nValue))); }
    // Low word first, as a DWORD lies in memory: 0x00010002 becomes 0x0002, 0x0001.
    void DoubleWord(DWORD dwValue) {
        Word(LOWORD(dwValue));
        Word(HIWORD(dwValue));
    }
    void Text(const char* pszText) {
        const std::wstring strWide = WideText(pszText);
        m_vecWords.insert(m_vecWords.end(), strWide.begin(), strWide.end());
        Word(0);
    }
    // Counts in words from the start of the image: after 13 words one zero follows, after 14 none.
    void AlignToDoubleWord() {
        if (m_vecWords.size() % 2 != 0) {
            Word(0);
        }
    }
    std::vector<WORD> Take() { return std::move(m_vecWords); }

private:
    std::vector<WORD> m_vecWords;
};

void WriteDialogHeader(CTemplateWriter& writer, const CDialogTemplate& dialog) {
    writer.Word(EXTENDED_TEMPLATE_VERSION);
    writer.Word(EXTENDED_TEMPLATE_SIGNATURE);
    writer.DoubleWord(0);  // help ID
    writer.DoubleWord(DialogExtendedStyle(dialog));
    writer.DoubleWord(DialogWindowStyle(dialog));
    // Must equal the number of items written after the header, as the system reads that many.
    writer.Word(static_cast<WORD>(dialog.m_controls.size()));
    writer.Short(0);
    writer.Short(0);
    writer.Short(dialog.m_nWidth);
    writer.Short(dialog.m_nHeight);
    writer.Word(0);  // no menu
    writer.Word(0);  // the dialog class
    writer.Text(dialog.m_pszCaption);
    // The system reads the font fields from here on because DialogWindowStyle sets DS_SETFONT;
    // without that style they would be taken for the first control.
    writer.Word(static_cast<WORD>(dialog.m_nPointSize));
    writer.Word(FW_NORMAL);
    writer.Word(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, then the character set
    writer.Text(dialog.m_pszFontName);
}

void WriteControl(CTemplateWriter& writer, const CControlTemplate& control) {
    // The texts before an item can end on an odd word, while the system looks for each item at a
    // DWORD boundary.
    writer.AlignToDoubleWord();
    writer.DoubleWord(0);  // help ID
    writer.DoubleWord(0);  // extended style
    writer.DoubleWord(ControlWindowStyle(control));
    writer.Short(control.m_nX);
    writer.Short(control.m_nY);
    writer.Short(control.m_nWidth);
    writer.Short(control.m_nHeight);
    writer.DoubleWord(static_cast<DWORD>(control.m_nId));
    if (control.m_eKind == ControlKind::Table) {
        writer.Text(TABLE_CLASS);
    } else {
        writer.Word(CLASS_ATOM_FOLLOWS);
        writer.Word(ClassAtom(control.m_eKind));
    }
    writer.Text(control.m_pszText);
    writer.Word(0);  // no creation data
}

}  // namespace

DWORD DialogWindowStyle(const CDialogTemplate& dialog) {
    DWORD dwStyle = DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if ((dialog.m_uStyle & DIALOG_MINIMIZEBOX) != 0) {
        dwStyle |= WS_MINIMIZEBOX;
    }
    if ((dialog.m_uStyle & DIALOG_RESIZABLE) != 0) {
        dwStyle |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    } else {
        dwStyle |= DS_MODALFRAME;
    }
    return dwStyle;
}

// Template flags without an entry in STYLE_BITS, such as the anchor flags, add nothing here.
DWORD ControlWindowStyle(const CControlTemplate& control) {
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | KindStyle(control.m_eKind);
    for (const CStyleBit& bit : STYLE_BITS) {
        if ((control.m_uStyle & bit.uTemplateStyle) != 0) {
            dwStyle |= bit.dwWindowStyle;
        }
    }
    return dwStyle;
}

std::vector<WORD> DialogTemplateImage(const CDialogTemplate& dialog) {
    CTemplateWriter writer;
    WriteDialogHeader(writer, dialog);
    for (const CControlTemplate& control : dialog.m_controls) {
        WriteControl(writer, control);
    }
    return writer.Take();
}
