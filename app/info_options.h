#pragma once

// --help and --version of a desktop program, answered on standard output before any window or
// QApplication exists. Every other parameter is left to the program's own reading.

struct CProgramInfo {
    const char* pszName;
    const char* pszHelp;  // the whole help text, with its usage line
};

inline constexpr CProgramInfo UPGRADE_PROGRAM_INFO = {
    "voipupgrade",
    "Usage: voipupgrade [-H ADDRESS]\n"
    "Upgrades the software of a VoIP gateway over TFTP: pick the kind of upgrade (firmware, voice\n"
    "coders or H.323 stack) and the file, and press Start Upgrade.\n"
    "\n"
    "  -H ADDRESS   the gateway's IPv4 address (also -h, /H or /h); without it the program asks\n"
    "               for the address first\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Environment: VOIPUPGRADE_TFTP_PORT, the gateway's TFTP port (1 to 65535; default 69).\n",
};

inline constexpr CProgramInfo CLIENT_PROGRAM_INFO = {
    "voipupgrade-client",
    "Usage: voipupgrade-client\n"
    "Sends files to a TFTP server, plain or as upgrade images, and fetches files from one.\n"
    "\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Environment: VOIPUPGRADE_TFTP_PORT, the server's TFTP port (1 to 65535; default 69).\n",
};

inline constexpr CProgramInfo FLEET_PROGRAM_INFO = {
    "voipupgrade-fleet",
    "Usage: voipupgrade-fleet [--type KIND] [--hosts FILE] [FIRMWARE]\n"
    "Upgrades many VoIP gateways at once over TFTP, in a window: the file is made into an upgrade\n"
    "image once, and each gateway's row shows its progress and how it ended.\n"
    "\n"
    "  --type KIND   firmware, voice-coders or h323-stack (default: as last time)\n"
    "  --hosts FILE  add the gateways of FILE, one a line; '#' begins a comment\n"
    "  FIRMWARE      the file to send, made into its image at once\n"
    "  --help        print this help and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Environment: VOIPUPGRADE_TFTP_PORT, the gateways' TFTP port (1 to 65535; default 69).\n",
};

// true when argv holds --help or --version and it was answered: the program then ends, with 0.
bool AnswerInfoOption(int argc, const char* const* argv, const CProgramInfo& info);
