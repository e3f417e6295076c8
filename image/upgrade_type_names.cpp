/*
 * Translates between upgrade kinds and their words in both directions by scanning one table, so
 * that each word in it parses back to its kind.
 */
#include "image/upgrade_type_names.h"

#include <cstring>

namespace {

struct CTypeName {
    UpgradeFileType eType;
    const char* pszName;
};

constexpr CTypeName TYPE_NAMES[] = {
    {UpgradeFileType::Firmware, "firmware"},
    {UpgradeFileType::VoiceCoders, "voice-coders"},
    {UpgradeFileType::H323Stack, "h323-stack"},
};

}  // namespace

const char* UpgradeFileTypeName(UpgradeFileType eType) {
    for (const CTypeName& name : TYPE_NAMES) {
        if (name.eType == eType) {
            return name.pszName;
        }
    }
    // For a value without a row; this word does not parse back.
    return "unknown";
}

bool ParseUpgradeFileTypeName(const char* pszName, UpgradeFileType* peType) {
    for (const CTypeName& name : TYPE_NAMES) {
        if (std::strcmp(name.pszName, pszName) == 0) {
            *peType = name.eType;
            return true;
        }
    }
    // *peType keeps what the caller had in it.
    return false;
}
