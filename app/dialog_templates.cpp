#include "app/dialog_template.h"

#include "app/resource.h"

namespace {

constexpr std::uint32_t EDIT_STYLE = STYLE_BORDER | STYLE_TABSTOP | STYLE_AUTOHSCROLL;
constexpr std::uint32_t STATUS_BOX_STYLE = STYLE_MULTILINE | STYLE_READONLY | STYLE_WANTRETURN |
                                           STYLE_VSCROLL | STYLE_BORDER | STYLE_TABSTOP;

using enum ControlKind;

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

constexpr CDialogTemplate UPGRADE_DIALOG = {
    IDD_UPGRADE_DIALOG, "VOIP Upgrade", 303, 172, "MS Sans Serif", 8, 0, UPGRADE_CONTROLS,
};

constexpr CDialogTemplate CLIENT_DIALOG = {
    IDD_CLIENT_DIALOG, "VOIP TFTP Client Utility", 355, 215, "MS Sans Serif", 8, DIALOG_MINIMIZEBOX,
    CLIENT_CONTROLS,
};

}  // namespace

const CDialogTemplate& UpgradeDialogTemplate() {
    return UPGRADE_DIALOG;
}

const CDialogTemplate& ClientDialogTemplate() {
    return CLIENT_DIALOG;
}
