#pragma once

#include <cstddef>
#include <ctime>

// The longest date label, such as "August 31, 2000": it fits the 24-byte label with its terminator.
inline constexpr std::size_t DATE_LABEL_MAX_LENGTH = 15;

// Writes the label of a voice-coder or H.323-stack image, such as "Oct. 20, 2000", zero-terminated
// into pszLabel (nSize bytes, cut short if too small).
void FormatDateLabel(const std::tm& date, char* pszLabel, std::size_t nSize);
