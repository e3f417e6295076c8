/*
 * Builds the derived name from lengths worked out beforehand, so that the size check comes before
 * the first byte is written.
 */
#include "image/upgrade_names.h"

#include <cstring>

#include "image/path_name.h"

namespace {

constexpr std::size_t EXTENSION_LENGTH = 3;

}  // namespace

bool DeriveUpgradeName(const char* pszPath, const char* pszExtension, char* pszName,
                       std::size_t nSize) {
    const std::size_t nPathLength = std::strlen(pszPath);
    const char* pszComponent = LastPathComponent(pszPath);
    const char* pszDot = std::strchr(pszComponent, '.');
    // Without a dot the extension goes after the whole path, with one.
    const std::size_t nStemLength =
        pszDot != nullptr ? static_cast<std::size_t>(pszDot - pszPath) : nPathLength;
    // With "fw.bin.old" the stem is 2 long and the tail starts at 6, which keeps the 4 characters
    // of ".old".
    const std::size_t nTailStart = nStemLength + 1 + EXTENSION_LENGTH;
    // For "a.c" the tail would start at 5, beyond the length 3, and the unsigned subtraction would
    // wrap.
    const std::size_t nTailLength = nTailStart < nPathLength ? nPathLength - nTailStart : 0;
    const std::size_t nNameLength = nStemLength + 1 + EXTENSION_LENGTH + nTailLength;
    if (nNameLength >= nSize) {
        return false;
    }
    std::memcpy(pszName, pszPath, nStemLength);
    pszName[nStemLength] = '.';
    // Copies exactly three characters without a terminator, so pszExtension must have at least
    // three.
    std::memcpy(pszName + nStemLength + 1, pszExtension, EXTENSION_LENGTH);
    std::memcpy(pszName + nTailStart, pszPath + nTailStart, nTailLength);
    pszName[nNameLength] = '\0';
    return true;
}
