#pragma once

#include <cstdint>

// Packs codes most significant bit first into a bounded buffer. Codes gather in a 64-bit
// accumulator and go out 32 bits at a time; only bits that the bound has room for are ever taken
// in, so every byte stored lies within the bound.
struct LzwBitWriter {
    std::uint8_t* cur;      // where the next whole byte goes
    std::uint64_t bits;     // the bits not stored yet are its low bitsHeld bits, oldest highest
    int bitsHeld;           // 0 to 31 between codes
    std::int32_t bitsLeft;  // code bits that still fit within the bound
};

inline LzwBitWriter LzwStartWriter(std::uint8_t* output, int nBound) {
    return LzwBitWriter{output, 0, 0, nBound * 8};
}

// Appends the width (9 to 15) low bits of code. 1 on success; 0 when a byte the code needs lies
// beyond the bound, after which the writer is of no further use. Never touches a byte beyond the
// bound. Inline: it runs for nearly every input byte that does not compress.
inline int LzwPutCode(LzwBitWriter* writer, int code, int width) {
    if (width > writer->bitsLeft) {
        return 0;
    }
    writer->bitsLeft -= width;
    writer->bits = (writer->bits << width) | static_cast<std::uint32_t>(code);
    writer->bitsHeld += width;
    if (writer->bitsHeld >= 32) {
        writer->bitsHeld -= 32;
        const auto nWord = static_cast<std::uint32_t>(writer->bits >> writer->bitsHeld);
        writer->cur[0] = static_cast<std::uint8_t>(nWord >> 24);
        writer->cur[1] = static_cast<std::uint8_t>(nWord >> 16);
        writer->cur[2] = static_cast<std::uint8_t>(nWord >> 8);
        writer->cur[3] = static_cast<std::uint8_t>(nWord);
        writer->cur += 4;
    }
    return 1;
}

// Stores the bits still held, the last byte filled up with zero bits, and returns the end of the
// written bytes: every byte that holds a code bit, and no more.
inline std::uint8_t* LzwFlushWriter(LzwBitWriter* writer) {
    const int nBytes = (writer->bitsHeld + 7) / 8;
    const std::uint64_t nAligned = writer->bits << (nBytes * 8 - writer->bitsHeld);
    for (int nByte = 0; nByte < nBytes; ++nByte) {
        writer->cur[nByte] = static_cast<std::uint8_t>(nAligned >> ((nBytes - 1 - nByte) * 8));
    }
    writer->cur += nBytes;
    writer->bitsHeld = 0;
    return writer->cur;
}
