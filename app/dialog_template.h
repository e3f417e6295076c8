#pragma once

#include <cstdint>
#include <span>

// A dialog kept as data, the way a resource script describes it: positions and sizes in dialog
// units, controls in template order, which is also their creation and tab order, and every text
// (caption, font name, the controls' texts) in UTF-8.

enum class ControlKind : std::uint8_t {
    GroupBox,
    Static,  // left-aligned text
    Edit,
    PushButton,
    AutoRadioButton,
    AutoCheckBox,
    Table,  // a report list of rows and columns whose cells the logic gives (CTableCell)
};

// Control styles that change how a control looks or behaves here.
inline constexpr std::uint32_t STYLE_GROUP = 0x0001;    // starts a group (radio buttons exclude
                                                        // each other only within one group)
inline constexpr std::uint32_t STYLE_TABSTOP = 0x0002;  // reached with the Tab key
inline constexpr std::uint32_t STYLE_BORDER = 0x0004;
inline constexpr std::uint32_t STYLE_AUTOHSCROLL = 0x0008;  // a multi-line edit does not wrap
inline constexpr std::uint32_t STYLE_MULTILINE = 0x0010;
inline constexpr std::uint32_t STYLE_READONLY = 0x0020;
inline constexpr std::uint32_t STYLE_WANTRETURN = 0x0040;  // Enter stays in the edit box
inline constexpr std::uint32_t STYLE_VSCROLL = 0x0080;
// The push button that Enter clicks in place of ID_OK; while it is disabled, Enter does nothing.
inline constexpr std::uint32_t STYLE_DEFAULT = 0x0100;
// How a control follows a resizable dialog: its right (bottom) edge keeps its distance to the
// dialog's right (bottom) edge, the control growing with the dialog or moving with it.
inline constexpr std::uint32_t STYLE_GROW_RIGHT = 0x0200;
inline constexpr std::uint32_t STYLE_MOVE_RIGHT = 0x0400;
inline constexpr std::uint32_t STYLE_GROW_DOWN = 0x0800;
inline constexpr std::uint32_t STYLE_MOVE_DOWN = 0x1000;

// Window styles of the dialog itself.
inline constexpr std::uint32_t DIALOG_MINIMIZEBOX = 0x0001;
// A sizing border and a maximise box; the template's size is the least the dialog takes.
inline constexpr std::uint32_t DIALOG_RESIZABLE = 0x0002;
// Files dragged from a file manager can be dropped on the dialog (DialogEvent::FilesDropped).
inline constexpr std::uint32_t DIALOG_ACCEPTFILES = 0x0004;

// A column of a table: its caption and its first width in dialog units. A progress column draws
// the per mille of its cells as a bar behind their text.
struct CTableColumn {
    const char* m_pszCaption;
    int m_nWidth;
    bool m_bProgress;
};

struct CControlTemplate {
    int m_nId;
    ControlKind m_eKind;
    const char* m_pszText;
    int m_nX;
    int m_nY;
    int m_nWidth;
    int m_nHeight;
    std::uint32_t m_uStyle;
    // The columns of a table; no other kind has any.
    std::span<const CTableColumn> m_columns = {};
};

struct CDialogTemplate {
    int m_nId;
    const char* m_pszCaption;
    int m_nWidth;
    int m_nHeight;
    const char* m_pszFontName;
    int m_nPointSize;
    std::uint32_t m_uStyle;
    std::span<const CControlTemplate> m_controls;
};

// Template 131, the upgrade dialog.
const CDialogTemplate& UpgradeDialogTemplate();

// Template 102, the client utility dialog.
const CDialogTemplate& ClientDialogTemplate();

// Template 140, the fleet window: many gateways at once.
const CDialogTemplate& FleetWindowTemplate();
