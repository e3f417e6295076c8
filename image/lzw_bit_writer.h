#pragma once

#include <cstdint>

// Packs codes most significant bit first into a bounded buffer. A byte that has been filled
// completely stays the current byte until the next code moves past it.
struct LzwBitWriter {
    std::uint8_t* cur;  // the byte being filled
    int bytesLeft;      // bytes from cur to the end of the bound, cur included
    int bitsUsed;       // bits of *cur already written, 0 to 8
};

// Appends the width (9 to 15) low bits of code. 1 on success; 0 when a byte the code needs lies
// beyond the bound, after which the writer is of no further use. Never touches a byte beyond the
// bound, and stores every byte whole before ORing into it, so the buffer needs no clearing.
// Inline: it runs for nearly every input byte that does not compress.
inline int LzwPutCode(LzwBitWriter* writer, int code, int width) {
    auto nBits = static_cast<std::uint32_t>(code);
    int nPending = width + writer->bitsUsed;
    while (nPending > 8) {
        if (writer->bytesLeft == 0) {
            return 0;
        }
        nPending -= 8;
        const auto nHigh = static_cast<std::uint8_t>(nBits >> nPending);
        if (writer->bitsUsed > 0) {
            *writer->cur |= nHigh;
        } else {
            *writer->cur = nHigh;
        }
        ++writer->cur;
        --writer->bytesLeft;
        writer->bitsUsed = 0;
        nBits &= (1U << nPending) - 1;
    }
    if (writer->bytesLeft == 0) {
        return 0;
    }
    *writer->cur = static_cast<std::uint8_t>(nBits << (8 - nPending));
    writer->bitsUsed = nPending;
    return 1;
}
