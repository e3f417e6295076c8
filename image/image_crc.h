#pragma once

#include <cstddef>
#include <cstdint>

// The image CRC: the reflected CRC-16/CCITT table (0x8408), but an update that indexes the table
// with the register's high byte and brings the data byte in afterwards. It is not the usual
// reflected CRC and must not be replaced by one: the gateway checks this value.

inline constexpr std::uint16_t CRC_INITIAL = 0xFFFF;
inline constexpr std::uint16_t CRC_POLYNOMIAL = 0x8408;

extern std::uint16_t crcTable[256];
extern std::uint16_t crcRegister;

void BuildCrcTable();

// Runs the register over the bytes in order; a body fed in pieces gives the same result.
void UpdateCrc(const std::uint8_t* data, std::size_t length);

// Runs the register over the two zero bytes that close the CRC of a body.
void FinishCrc();
