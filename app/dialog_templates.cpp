/*
 * Holds the three dialogs as constant tables and hands them out by reference. Each template points
 * to its array of controls through a span, and the fleet table points to its columns in the same
 * way, so nothing is copied and the arrays must live as long as the templates. Controls that share
 * IDC_STATIC cannot be told apart by ID; a text or box that the logic has to reach needs an ID of
 * its own. The order of the entries matters as much as their positions, since it decides the tab
 * order and where a group begins and ends.
 */
#include "app/dialog_template.h"

#include "app/resource.h"

namespace {

// Starts no group: in the upgrade and client dialogs the label before an edit box does that, and
// the box belongs to the label's group.
constexpr std::uint32_t EDIT_STYLE = STYLE_BORDER | STYLE_TABSTOP | STYLE_AUTOHSCROLL;
// Without STYLE_AUTOHSCROLL long status lines wrap. STYLE_WANTRETURN keeps Enter in the box, where
// it would otherwise count as a click of ID_OK and could end the dialog. The tab stop lets the
// keyboard reach the box to scroll it.
constexpr std::uint32_t STATUS_BOX_STYLE = STYLE_MULTILINE | STYLE_READONLY | STYLE_WANTRETURN |
                                           STYLE_VSCROLL | STYLE_BORDER | STYLE_TABSTOP;

using enum ControlKind;

// IDC_FIRMWARE starts a group that runs to the end of the list, which makes the three radio
// buttons exclude each other. An entry with STYLE_GROUP put between them would split them into two
// independent choices.
constexpr CControlTemplate UPGRADE_CONTROLS[] = {
    {IDC_STATIC, GroupBox, "Upgrade Information", 7, 31, 281, 47, 0},
    {IDC_FILE_LABEL, Static, "VOIP Firmware File", 13, 40, 62, 8, STYLE_GROUP},
    {IDC_FILE_PATH, Edit, "", 79, 38, 139, 14, EDIT_STYLE},
    {IDC_START_UPGRADE, PushButton, "Start Upgrade", 13, 58, 73, 14, STYLE_TABSTOP},
    {IDC_STATIC, GroupBox, "Status", 7, 79, 281, 60, 0},
    {IDC_UPGRADE_STATUS, Edit, "", 13, 88, 265, 45, STATUS_BOX_STYLE},
    {IDC_BROWSE, PushButton, "Browse...", 225, 39, 50, 14, STYLE_TABSTOP},
    {IDC_STATIC, Static, "for VOIP IP:", 101, 60, 39, 9, STYLE_GROUP},
    {IDC_GATEWAY_IP, Static, "", 145, 60, 125, 10, STYLE_GROUP},
    {ID_CANCEL, PushButton, "Cancel", 240, 146, 50, 14, STYLE_TABSTOP},
    {IDC_FIRMWARE, AutoRadioButton, "Firmware", 17, 10, 47, 14, STYLE_GROUP},
    {IDC_VOICE_CODERS, AutoRadioButton, "Voice Coders", 67, 10, 56, 14, 0},
    {IDC_H323_STACK, AutoRadioButton, "H.323 Stack", 127, 10, 56, 14, 0},
    {IDC_STATIC, GroupBox, "Upgrade File Type", 8, 2, 278, 25, 0},
};

// IDC_BINARY and IDC_ASCII start no group themselves. They exclude each other because both lie in
// the group that IDC_REMOTE_FILE_LABEL starts and IDC_DEST_DIR_LABEL ends. The entries do not
// follow the layout: Tab goes from the local file to Download and Upload before it reaches the
// remote host.
constexpr CControlTemplate CLIENT_CONTROLS[] = {
    {IDC_LOCAL_FILE_LABEL, Static, "Local File Name", 190, 66, 137, 8, STYLE_GROUP},
    {IDC_LOCAL_FILE, Edit, "", 203, 78, 131, 14, EDIT_STYLE},
    {IDC_DOWNLOAD, PushButton, "Download", 65, 122, 50, 14, STYLE_TABSTOP},
    {IDC_UPLOAD, PushButton, "Upload", 237, 122, 50, 14, STYLE_TABSTOP},
    {IDC_REMOTE_HOST_LABEL, Static, "Remote Host IP", 17, 10, 97, 8, STYLE_GROUP},
    {IDC_REMOTE_HOST, Edit, "", 27, 22, 131, 14, EDIT_STYLE},
    {IDC_REMOTE_FILE_LABEL, Static, "Remote File Name", 17, 58, 131, 8, STYLE_GROUP},
    {IDC_REMOTE_FILE, Edit, "", 27, 70, 131, 14, EDIT_STYLE},
    {IDC_STATIC, GroupBox, "Status", 37, 148, 281, 60, 0},
    {IDC_BINARY, AutoRadioButton, "Binary", 202, 22, 35, 10, 0},
    {IDC_ASCII, AutoRadioButton, "ASCII", 258, 22, 34, 10, 0},
    {IDC_STATIC, GroupBox, "File Type", 198, 11, 140, 27, 0},
    {IDC_CLIENT_STATUS, Edit, "", 45, 158, 265, 45, STATUS_BOX_STYLE},
    {IDC_STATIC, GroupBox, "Download Operation", 11, 45, 162, 98, 0},
    {IDC_DEST_DIR_LABEL, Static, "Destination Directory Name", 18, 90, 131, 8, STYLE_GROUP},
    {IDC_DEST_DIR, Edit, "", 28, 103, 131, 14, EDIT_STYLE},
    {IDC_STATIC, GroupBox, "Upload Operation", 183, 45, 162, 98, 0},
    {IDC_PACKAGE, AutoCheckBox, "Updating VOIP bin file", 220, 102, 85, 10, STYLE_TABSTOP},
};

// Starts a group at the box itself, which parts it from its label and from the controls before it.
constexpr std::uint32_t FLEET_EDIT_STYLE = EDIT_STYLE | STYLE_GROUP;
// The table grows downwards, so what stands under it has to move by the same amount. In a dialog
// 20 units taller, the table's bottom edge goes from 212 to 232 and the options box from 221 to
// 241, and the gap stays 9.
constexpr std::uint32_t BELOW_TABLE = STYLE_MOVE_DOWN;
constexpr std::uint32_t BUTTON_BELOW_TABLE = STYLE_TABSTOP | BELOW_TABLE;

// The host's column widths are listed in this order. The widths add up to 536 units against the
// table's 432, so the last column reaches past the right edge until the dialog is made at least
// 104 units wider or columns are narrowed.
constexpr CTableColumn FLEET_COLUMNS[] = {
    {"Gateway", 80, false},  {"Address", 58, false}, {"State", 48, false},
    {"Progress", 70, true},  {"Rate", 46, false},    {"Attempts", 34, false},
    {"Outcome", 200, false},
};

// The file label's STYLE_GROUP closes the group of the three radio buttons. On Windows the access
// key of a label ("&") moves the focus to the next control that takes it, so each such label
// stands directly before its edit box. IDC_FLEET_START is the default button, so the box for new
// gateways needs STYLE_WANTRETURN to let Enter begin a new line there; its STYLE_AUTOHSCROLL keeps
// a long entry on one line. Only the table and the box around it grow downwards.
constexpr CControlTemplate FLEET_CONTROLS[] = {
    {IDC_STATIC, GroupBox, "Upgrade", 7, 4, 446, 56, STYLE_GROW_RIGHT},
    {IDC_FLEET_FIRMWARE, AutoRadioButton, "&Firmware", 14, 14, 52, 12, STYLE_GROUP | STYLE_TABSTOP},
    {IDC_FLEET_VOICE_CODERS, AutoRadioButton, "&Voice coders", 70, 14, 62, 12, 0},
    {IDC_FLEET_H323_STACK, AutoRadioButton, "H.&323 stack", 136, 14, 62, 12, 0},
    {IDC_STATIC, Static, "F&ile:", 14, 31, 22, 8, STYLE_GROUP},
    {IDC_FLEET_FILE, Edit, "", 38, 29, 340, 14, FLEET_EDIT_STYLE | STYLE_GROW_RIGHT},
    {IDC_FLEET_BROWSE, PushButton, "&Browse...", 384, 29, 62, 14, STYLE_TABSTOP | STYLE_MOVE_RIGHT},
    {IDC_FLEET_SUMMARY, Static, "Choose the file to send.", 14, 46, 432, 8,
     STYLE_GROUP | STYLE_GROW_RIGHT},
    {IDC_STATIC, GroupBox, "Gateways", 7, 63, 446, 155, STYLE_GROW_RIGHT | STYLE_GROW_DOWN},
    {IDC_STATIC, Static, "&New gateways, one a line (type or paste):", 14, 73, 200, 8, STYLE_GROUP},
    {IDC_FLEET_NEW_GATEWAYS, Edit, "", 14, 83, 200, 22,
     FLEET_EDIT_STYLE | STYLE_MULTILINE | STYLE_WANTRETURN | STYLE_VSCROLL},
    {IDC_FLEET_ADD, PushButton, "&Add", 220, 83, 44, 14, STYLE_TABSTOP},
    {IDC_FLEET_IMPORT, PushButton, "I&mport...", 268, 83, 54, 14, STYLE_TABSTOP},
    {IDC_FLEET_REMOVE, PushButton, "&Remove", 326, 83, 54, 14, STYLE_TABSTOP},
    {IDC_FLEET_CLEAR, PushButton, "C&lear", 384, 83, 54, 14, STYLE_TABSTOP},
    {IDC_FLEET_TABLE, Table, "Gateways", 14, 109, 432, 103,
     STYLE_GROUP | STYLE_TABSTOP | STYLE_BORDER | STYLE_GROW_RIGHT | STYLE_GROW_DOWN,
     FLEET_COLUMNS},
    {IDC_STATIC, GroupBox, "Options", 7, 221, 446, 56, STYLE_GROW_RIGHT | BELOW_TABLE},
    {IDC_STATIC, Static, "&Parallel transfers:", 14, 233, 64, 8, STYLE_GROUP | BELOW_TABLE},
    {IDC_FLEET_PARALLEL, Edit, "", 80, 231, 30, 14, FLEET_EDIT_STYLE | BELOW_TABLE},
    {IDC_STATIC, Static, "Re&tries:", 118, 233, 30, 8, STYLE_GROUP | BELOW_TABLE},
    {IDC_FLEET_RETRIES, Edit, "", 150, 231, 24, 14, FLEET_EDIT_STYLE | BELOW_TABLE},
    {IDC_STATIC, Static,
     "TFTP options, for gateways whose server supports them (empty: plain lock-step):", 14, 247,
     300, 8, STYLE_GROUP | BELOW_TABLE},
    {IDC_STATIC, Static, "Bloc&k size:", 14, 261, 40, 8, STYLE_GROUP | BELOW_TABLE},
    {IDC_FLEET_BLOCK_SIZE, Edit, "", 56, 259, 34, 14, FLEET_EDIT_STYLE | BELOW_TABLE},
    {IDC_STATIC, Static, "&Window size:", 98, 261, 44, 8, STYLE_GROUP | BELOW_TABLE},
    {IDC_FLEET_WINDOW_SIZE, Edit, "", 144, 259, 30, 14, FLEET_EDIT_STYLE | BELOW_TABLE},
    {IDC_FLEET_TSIZE, AutoCheckBox, "Tell the si&ze (tsize)", 184, 260, 90, 12,
     STYLE_GROUP | STYLE_TABSTOP | BELOW_TABLE},
    {IDC_FLEET_START, PushButton, "&Start", 7, 282, 60, 14,
     STYLE_GROUP | STYLE_DEFAULT | BUTTON_BELOW_TABLE},
    {IDC_FLEET_CANCEL_ALL, PushButton, "Cancel a&ll", 71, 282, 60, 14, BUTTON_BELOW_TABLE},
    {IDC_FLEET_CANCEL_SELECTED, PushButton, "Cancel s&elected", 135, 282, 66, 14,
     BUTTON_BELOW_TABLE},
    {IDC_FLEET_RETRY_FAILED, PushButton, "Retry fail&ed", 205, 282, 60, 14, BUTTON_BELOW_TABLE},
    {IDC_FLEET_EXPORT, PushButton, "E&xport...", 391, 282, 62, 14,
     BUTTON_BELOW_TABLE | STYLE_MOVE_RIGHT},
    {IDC_FLEET_TOTALS, Static, "", 7, 300, 446, 8, STYLE_GROUP | STYLE_GROW_RIGHT | BELOW_TABLE},
    {IDC_FLEET_LOG, Edit, "", 7, 311, 446, 48,
     STATUS_BOX_STYLE | STYLE_GROUP | STYLE_GROW_RIGHT | BELOW_TABLE},
};

// Not resizable, as the client dialog below is not, so the controls of both carry no anchoring
// styles.
constexpr CDialogTemplate UPGRADE_DIALOG = {
    IDD_UPGRADE_DIALOG, "VOIP Upgrade", 303, 172, "MS Sans Serif", 8, 0, UPGRADE_CONTROLS,
};

constexpr CDialogTemplate CLIENT_DIALOG = {
    IDD_CLIENT_DIALOG, "VOIP TFTP Client Utility", 355, 215, "MS Sans Serif", 8, DIALOG_MINIMIZEBOX,
    CLIENT_CONTROLS,
};

// The size leaves a margin of 7 units: the widest controls end at 7 + 446 = 453 of 460, the log at
// 311 + 48 = 359 of 366. A control added below the log needs a greater height here.
constexpr CDialogTemplate FLEET_WINDOW = {
    IDD_FLEET_WINDOW,
    "VOIP Upgrade - Many Gateways",
    460,
    366,
    "MS Sans Serif",
    8,
    DIALOG_MINIMIZEBOX | DIALOG_RESIZABLE | DIALOG_ACCEPTFILES,
    FLEET_CONTROLS,
};

}  // namespace

// The reference stays valid for the whole run, as the template is a constant at namespace scope.
const CDialogTemplate& FleetWindowTemplate() {
    return FLEET_WINDOW;
}

const CDialogTemplate& UpgradeDialogTemplate() {
    return UPGRADE_DIALOG;
}

const CDialogTemplate& ClientDialogTemplate() {
    return CLIENT_DIALOG;
}
