#pragma once

#include <cstdint>

// Compresses one block into output and returns the compressed size, 1 up to min(length,
// capacity); 0 when the block is empty, the bound is 0, the dictionary cannot be allocated or the
// compressed form does not fit the bound (output then holds a partial block). Never writes beyond
// the bound. Each call starts from an empty dictionary, so every block decodes on its own. Not
// reentrant.
std::uint16_t LzwCompress(const std::uint8_t* input, std::uint16_t length, std::uint8_t* output,
                          std::uint16_t capacity);
