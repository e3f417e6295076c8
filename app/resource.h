#pragma once

// Identifiers of the program's resources and of the controls in its dialog templates. The numbers
// are fixed: each control carries its number as its object name, and tests and tools find
// controls by it.

// Not IDOK and IDCANCEL, which a Windows header defines as macros; the values are the same.
inline constexpr int ID_OK = 1;
inline constexpr int ID_CANCEL = 2;
inline constexpr int IDC_STATIC = -1;

inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDS_SOCKETS_INIT_FAILED = 103;

// Upgrade dialog, template 131.
inline constexpr int IDD_UPGRADE_DIALOG = 131;
inline constexpr int IDC_FILE_PATH = 1000;
inline constexpr int IDC_START_UPGRADE = 1003;
inline constexpr int IDC_GATEWAY_IP = 1005;
inline constexpr int IDC_FILE_LABEL = 1010;
inline constexpr int IDC_UPGRADE_STATUS = 1013;
inline constexpr int IDC_BROWSE = 1018;
inline constexpr int IDC_FIRMWARE = 1019;
inline constexpr int IDC_VOICE_CODERS = 1020;
inline constexpr int IDC_H323_STACK = 1021;

// Client utility dialog, template 102.
inline constexpr int IDD_CLIENT_DIALOG = 102;
inline constexpr int IDC_LOCAL_FILE = 1000;
inline constexpr int IDC_DOWNLOAD = 1002;
inline constexpr int IDC_UPLOAD = 1003;
inline constexpr int IDC_REMOTE_HOST = 1005;
inline constexpr int IDC_REMOTE_FILE = 1006;
inline constexpr int IDC_REMOTE_HOST_LABEL = 1008;
inline constexpr int IDC_REMOTE_FILE_LABEL = 1009;
inline constexpr int IDC_LOCAL_FILE_LABEL = 1010;
inline constexpr int IDC_BINARY = 1011;
inline constexpr int IDC_ASCII = 1012;
inline constexpr int IDC_CLIENT_STATUS = 1013;
inline constexpr int IDC_DEST_DIR_LABEL = 1014;
inline constexpr int IDC_DEST_DIR = 1015;
inline constexpr int IDC_PACKAGE = 1016;

// Address prompt, laid out by its host: the address box, with ID_OK and ID_CANCEL.
inline constexpr int IDC_GATEWAY_ADDRESS = 1000;

// The fleet window, template 140.
inline constexpr int IDD_FLEET_WINDOW = 140;
inline constexpr int IDC_FLEET_FIRMWARE = 1100;
inline constexpr int IDC_FLEET_VOICE_CODERS = 1101;
inline constexpr int IDC_FLEET_H323_STACK = 1102;
inline constexpr int IDC_FLEET_FILE = 1103;
inline constexpr int IDC_FLEET_BROWSE = 1104;
inline constexpr int IDC_FLEET_SUMMARY = 1105;
inline constexpr int IDC_FLEET_NEW_GATEWAYS = 1106;
inline constexpr int IDC_FLEET_ADD = 1107;
inline constexpr int IDC_FLEET_IMPORT = 1108;
inline constexpr int IDC_FLEET_REMOVE = 1109;
inline constexpr int IDC_FLEET_CLEAR = 1110;
inline constexpr int IDC_FLEET_TABLE = 1111;
inline constexpr int IDC_FLEET_PARALLEL = 1112;
inline constexpr int IDC_FLEET_RETRIES = 1113;
inline constexpr int IDC_FLEET_BLOCK_SIZE = 1114;
inline constexpr int IDC_FLEET_WINDOW_SIZE = 1115;
inline constexpr int IDC_FLEET_TSIZE = 1116;
inline constexpr int IDC_FLEET_START = 1117;
inline constexpr int IDC_FLEET_CANCEL_ALL = 1118;
inline constexpr int IDC_FLEET_CANCEL_SELECTED = 1119;
inline constexpr int IDC_FLEET_RETRY_FAILED = 1120;
inline constexpr int IDC_FLEET_EXPORT = 1121;
inline constexpr int IDC_FLEET_TOTALS = 1122;
inline constexpr int IDC_FLEET_LOG = 1123;
