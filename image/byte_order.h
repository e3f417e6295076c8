#pragma once

#include <cstdint>

// Every multi-byte number of an image (header fields, block lengths of the compressed stream) is
// stored big-endian, whatever the byte order of the host.

inline void StoreBigEndian16(std::uint8_t* pBytes, std::uint16_t nValue) {
    pBytes[0] = static_cast<std::uint8_t>(nValue >> 8);
    pBytes[1] = static_cast<std::uint8_t>(nValue);
}

inline void StoreBigEndian32(std::uint8_t* pBytes, std::uint32_t nValue) {
    StoreBigEndian16(pBytes, static_cast<std::uint16_t>(nValue >> 16));
    StoreBigEndian16(pBytes + 2, static_cast<std::uint16_t>(nValue));
}

inline std::uint16_t LoadBigEndian16(const std::uint8_t* pBytes) {
    return static_cast<std::uint16_t>((pBytes[0] << 8) | pBytes[1]);
}

inline std::uint32_t LoadBigEndian32(const std::uint8_t* pBytes) {
    return (static_cast<std::uint32_t>(LoadBigEndian16(pBytes)) << 16) |
           LoadBigEndian16(pBytes + 2);
}
