#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The image CRC: the reflected CRC-16/CCITT table (0x8408), but an update that indexes the table
// with the register's high byte and brings the data byte in afterwards. It is not the usual
// reflected CRC and must not be replaced by one: the gateway checks this value.

inline constexpr std::uint16_t CRC_INITIAL = 0xFFFF;
inline constexpr std::uint16_t CRC_POLYNOMIAL = 0x8408;

using CrcTable = std::array<std::uint16_t, 256>;

constexpr CrcTable BuildCrcTable() {
    CrcTable table{};
    for (unsigned nIndex = 0; nIndex < table.size(); ++nIndex) {
        unsigned nValue = nIndex;
        for (int nBit = 0; nBit < 8; ++nBit) {
            nValue = (nValue & 1U) != 0 ? (nValue >> 1) ^ CRC_POLYNOMIAL : nValue >> 1;
        }
        table[nIndex] = static_cast<std::uint16_t>(nValue);
    }
    return table;
}

// Made by the compiler, so that it is read-only and shared by every image made at the same time.
inline constexpr CrcTable CRC_TABLE = BuildCrcTable();

// Runs the register nRegister over the bytes in order and returns its new value; a body fed in
// pieces gives the same result. Each image starts its own register at CRC_INITIAL.
std::uint16_t UpdateCrc(std::uint16_t nRegister, const std::uint8_t* data, std::size_t length);

// Runs the register over the two zero bytes that close the CRC of a body.
std::uint16_t FinishCrc(std::uint16_t nRegister);
