/*
 * Picks the upgrade kind from the text after the last dot of the file name: "a.b.bin" is looked up
 * as "bin", and dots in folder names do not count.
 */
#include "app/upgrade_file_kind.h"

#include <string_view>

#include "image/path_name.h"
#include "image/upgrade_kinds.h"

UpgradeFileType UpgradeFileTypeOfPath(const char* pszPath) {
    const std::string_view strName = LastPathComponent(pszPath);
    const std::size_t nDot = strName.rfind('.');
    const CUpgradeKind* pKind = nDot == std::string_view::npos
                                    ? nullptr
                                    : FindUpgradeKindByExtension(strName.substr(nDot + 1));
    return pKind != nullptr ? pKind->eType : UpgradeFileType::Firmware;
}
