/*
 * Packs a code into the output byte by byte, highest bits first, keeping the last byte open for
 * the next code.
 */
#include "image/lzw_bit_writer.h"

int LzwPutCode(LzwBitWriter* writer, int code, int width) {
    auto nBits = static_cast<std::uint32_t>(code);
    int nPending = width + writer->bitsUsed;
    // A byte filled exactly stays current: 9 bits after 7 used leave bitsUsed at 8, and the next
    // call moves on.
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
