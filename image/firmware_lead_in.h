#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The first bytes of the operator's firmware file, kept for the image header: bytes 0-7 become
// the header's lead words, bytes 8-31 its label. Each firmware preparation reads its own.
inline constexpr std::size_t FIRMWARE_LEAD_IN_SIZE = 37;

using FirmwareLeadIn = std::array<std::uint8_t, FIRMWARE_LEAD_IN_SIZE>;

// The lead-in of the file at pszPath, untranslated. All zeros where the file is shorter, and all
// zeros when it cannot be opened or a read fails part way, so that no half-read bytes ever reach
// a header.
FirmwareLeadIn ReadFirmwareLeadIn(const char* pszPath);
