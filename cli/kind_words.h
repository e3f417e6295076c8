#pragma once

#include <string>

#include "image/upgrade_kinds.h"

// The words of every kind, as a usage line shows them: "firmware|voice-coders|h323-stack".
std::string KindWords();

// The kind that the value of --type names; nullptr for none or an unknown word.
const CUpgradeKind* KindOfTypeOption(const char* pszWord);
