/*
 * Looks up rows of the constant table of upgrade kinds by different keys: each public function
 * passes its own predicate to one shared linear search, and the pointer it returns leads into the
 * table itself, so nobody frees it.
 */
#include "image/upgrade_kinds.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

template <typename TMatches>
const CUpgradeKind* FindRow(TMatches fnMatches) {
    const auto* pRow = std::find_if(std::begin(UPGRADE_KINDS), std::end(UPGRADE_KINDS), fnMatches);
    return pRow != std::end(UPGRADE_KINDS) ? pRow : nullptr;
}

bool EqualIgnoringCase(std::string_view strA, std::string_view strB) {
    // Given both ends, std::equal also compares the lengths: "bi" does not match "bin".
    return std::equal(strA.begin(), strA.end(), strB.begin(), strB.end(), [](char cA, char cB) {
        // tolower is undefined for negative values other than EOF, which a plain char may hold.
        return std::tolower(static_cast<unsigned char>(cA)) ==
               std::tolower(static_cast<unsigned char>(cB));
    });
}

}  // namespace

const CUpgradeKind* FindUpgradeKind(UpgradeFileType eType) {
    return FindRow([eType](const CUpgradeKind& kind) { return kind.eType == eType; });
}

const CUpgradeKind* FindUpgradeKindByWord(std::string_view strWord) {
    // Compares the characters, not the pointers, and case counts: "Firmware" finds nothing.
    return FindRow([strWord](const CUpgradeKind& kind) { return kind.pszWord == strWord; });
}

const CUpgradeKind* FindUpgradeKindByTypeCode(std::uint32_t nTypeCode) {
    return FindRow(
        [nTypeCode](const CUpgradeKind& kind) { return kind.codes.nTypeCode == nTypeCode; });
}

const CUpgradeKind* FindUpgradeKindByExtension(std::string_view strExtension) {
    return FindRow([strExtension](const CUpgradeKind& kind) {
        return EqualIgnoringCase(kind.pszExtension, strExtension);
    });
}
