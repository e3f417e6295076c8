/*
 * Steps the CRC register over body bytes; FinishCrc closes it through the same UpdateCrc loop.
 */
#include "image/image_crc.h"

std::uint16_t UpdateCrc(std::uint16_t nRegister, const std::uint8_t* data, std::size_t length) {
    unsigned nValue = nRegister;
    for (std::size_t nIndex = 0; nIndex < length; ++nIndex) {
        // The mask keeps the register within 16 bits, so nValue >> 8 stays inside the table's 256
        // entries.
        nValue = ((nValue << 8) & 0xFFFFU) ^ CRC_TABLE[nValue >> 8] ^ data[nIndex];
    }
    return static_cast<std::uint16_t>(nValue);
}

std::uint16_t FinishCrc(std::uint16_t nRegister) {
    static constexpr std::uint8_t ZERO_BYTES[2] = {0, 0};
    return UpdateCrc(nRegister, ZERO_BYTES, sizeof ZERO_BYTES);
}
