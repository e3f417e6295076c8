#include "image/image_crc.h"

std::uint16_t crcTable[256];
std::uint16_t crcRegister = CRC_INITIAL;

void BuildCrcTable() {
    for (unsigned nIndex = 0; nIndex < 256; ++nIndex) {
        unsigned nValue = nIndex;
        for (int nBit = 0; nBit < 8; ++nBit) {
            nValue = (nValue & 1U) != 0 ? (nValue >> 1) ^ CRC_POLYNOMIAL : nValue >> 1;
        }
        crcTable[nIndex] = static_cast<std::uint16_t>(nValue);
    }
}

void UpdateCrc(const std::uint8_t* data, std::size_t length) {
    unsigned nRegister = crcRegister;
    for (std::size_t nIndex = 0; nIndex < length; ++nIndex) {
        nRegister = ((nRegister << 8) & 0xFFFFU) ^ crcTable[nRegister >> 8] ^ data[nIndex];
    }
    crcRegister = static_cast<std::uint16_t>(nRegister);
}

void FinishCrc() {
    static constexpr std::uint8_t ZERO_BYTES[2] = {0, 0};
    UpdateCrc(ZERO_BYTES, sizeof ZERO_BYTES);
}
