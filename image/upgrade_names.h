#pragma once

#include <cstddef>

// The extensions of the files written next to the operator's file.
inline constexpr const char IMAGE_EXTENSION[] = "~~~";
inline constexpr const char COMPRESSED_EXTENSION[] = "CMP";

// Writes into pszName (nSize bytes) the path with its extension replaced: the three characters
// after the first dot of the last path component give way to the three of pszExtension, anything
// after them stays, and a name without a dot gets a dot and the extension appended. false, with
// nothing written, when the result and its terminator do not fit nSize bytes.
bool DeriveUpgradeName(const char* pszPath, const char* pszExtension, char* pszName,
                       std::size_t nSize);
