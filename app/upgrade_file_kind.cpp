#include "app/upgrade_file_kind.h"

#include <strings.h>

#include <string>
#include <string_view>

#include "image/path_name.h"

UpgradeFileType UpgradeFileTypeOfPath(const char* pszPath) {
    const std::string_view strName = LastPathComponent(pszPath);
    const std::size_t nDot = strName.rfind('.');
    if (nDot == std::string_view::npos) {
        return UpgradeFileType::Firmware;
    }
    const std::string strExtension(strName.substr(nDot + 1));
    if (strcasecmp(strExtension.c_str(), "hst") == 0) {
        return UpgradeFileType::VoiceCoders;
    }
    if (strcasecmp(strExtension.c_str(), "pdl") == 0) {
        return UpgradeFileType::H323Stack;
    }
    return UpgradeFileType::Firmware;
}
