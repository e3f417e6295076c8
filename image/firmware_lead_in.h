#pragma once

#include <cstddef>
#include <cstdint>

// The first bytes of the operator's firmware file, kept for the image header: bytes 0-7 become
// the header's lead words, bytes 8-31 its label. Filled by each firmware preparation.
inline constexpr std::size_t FIRMWARE_LEAD_IN_SIZE = 37;

extern std::uint8_t FirmwareLeadIn[FIRMWARE_LEAD_IN_SIZE];
