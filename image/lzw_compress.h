#pragma once

#include <cstdint>

#include "image/lzw_dictionary.h"

// Compresses one block into output and returns the compressed size, 1 up to min(length,
// capacity); 0 when the block is empty, the bound is 0, the dictionary cannot be allocated or the
// compressed form does not fit the bound (output then holds a partial block). Never writes beyond
// the bound. Each call starts from an empty dictionary, so every block decodes on its own. The
// table is the caller's, kept allocated for its next block; calls with different tables may run at
// the same time.
std::uint16_t LzwCompress(CLzwDictionary* pDictionary, const std::uint8_t* input,
                          std::uint16_t length, std::uint8_t* output, std::uint16_t capacity);

// The same with a table of its own, allocated and released by this call.
std::uint16_t LzwCompress(const std::uint8_t* input, std::uint16_t length, std::uint8_t* output,
                          std::uint16_t capacity);
