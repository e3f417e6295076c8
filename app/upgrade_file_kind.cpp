#include "app/upgrade_file_kind.h"

#include <strings.h>

#include <string>

#include "platform/path.h"

UpgradeFileType UpgradeFileTypeOfPath(std::string_view strPath) {
    const std::size_t nNameStart = strPath.rfind(PATH_SEPARATOR);
    const std::string_view strName =
        nNameStart == std::string_view::npos ? strPath : strPath.substr(nNameStart + 1);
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
