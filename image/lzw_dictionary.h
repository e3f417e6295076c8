#pragma once

#include <cstdint>

// The compressor's string table: a hash table with open addressing in a prime number of slots,
// split into chunks so that no single allocation is large. One table for the whole program: one
// compression at a time.

struct LzwEntry {
    std::int32_t code;    // LZW_FIRST_CODE..LZW_MAX_CODE, or LZW_EMPTY_SLOT
    std::int32_t prefix;  // the code of the string without its last byte
    std::uint8_t suffix;  // the last byte of the string
};

inline constexpr std::int32_t LZW_EMPTY_SLOT = -1;
inline constexpr std::uint32_t LZW_HASH_SIZE = 35023;
inline constexpr std::uint32_t LZW_CHUNK_ENTRIES = 256;
inline constexpr std::uint32_t LZW_CHUNK_COUNT = 137;

extern LzwEntry* lzwChunks[LZW_CHUNK_COUNT];
extern int lzwNextCode;    // the code that the next entry receives
extern int lzwCodeWidth;   // the width in bits of the codes written now
extern int lzwWidthLimit;  // the largest code that lzwCodeWidth bits hold

// 1 when every chunk was obtained (zero-filled); else 0, with nothing left allocated.
int LzwAllocDictionary();
void LzwFreeDictionary();

// Marks every slot empty and starts numbering again at LZW_FIRST_CODE with the narrowest width.
void LzwResetDictionary();

// The slot holding the entry (prefix, suffix), or the empty slot where it belongs. The table is
// never more than 93% full, so the probe sequence always ends.
std::uint32_t LzwFindSlot(std::int32_t prefix, std::uint8_t suffix);

inline LzwEntry& LzwSlot(std::uint32_t nSlot) {
    return lzwChunks[nSlot / LZW_CHUNK_ENTRIES][nSlot % LZW_CHUNK_ENTRIES];
}
