/*
 * Maps each handled upgrade kind to a string literal, which callers must not free.
 */
#include "tftp/upgrade_remote_name.h"

const char* UpgradeRemoteName(UpgradeFileType eType) {
    switch (eType) {
        case UpgradeFileType::Firmware:
            return "GATEFIRM.BIN";
        case UpgradeFileType::VoiceCoders:
            return "ACBIN.HST";
        case UpgradeFileType::H323Stack:
            return "H323.PDL";
    }
    // Kept outside the switch, without a default, so compilers can warn of unhandled enumerators.
    return nullptr;
}
