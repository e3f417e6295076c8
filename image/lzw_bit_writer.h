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
int LzwPutCode(LzwBitWriter* writer, int code, int width);
