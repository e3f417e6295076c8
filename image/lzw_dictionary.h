#pragma once

#include <cstdint>

// The compressor's string table: a hash table with open addressing in a prime number of slots.
// The slots are seen as chunks of LZW_CHUNK_ENTRIES (lzwChunks), but the chunks lie back to back
// in one allocation, so that a probe indexes one array instead of going through a chunk pointer.
// One table for the whole program: one compression at a time.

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
// All slots in order, lzwChunks[0] onwards; null while the dictionary is not allocated.
extern LzwEntry* lzwSlots;
extern int lzwNextCode;    // the code that the next entry receives
extern int lzwCodeWidth;   // the width in bits of the codes written now
extern int lzwWidthLimit;  // the largest code that lzwCodeWidth bits hold

// 1 when every chunk was obtained; else 0, with nothing left allocated.
int LzwAllocDictionary();
void LzwFreeDictionary();

// Marks every slot empty and starts numbering again at LZW_FIRST_CODE with the narrowest width.
void LzwResetDictionary();

inline LzwEntry& LzwSlot(std::uint32_t nSlot) {
    return lzwSlots[nSlot];
}

// The slot holding the entry (prefix, suffix), or the empty slot where it belongs. The table is
// never more than 93% full, so the probe sequence always ends. Inline: it runs once per input
// byte.
inline std::uint32_t LzwFindSlot(std::int32_t prefix, std::uint8_t suffix) {
    std::uint32_t nSlot = static_cast<std::uint32_t>(prefix) ^ (std::uint32_t{suffix} << 7);
    const std::uint32_t nStep = nSlot == 0 ? 1 : LZW_HASH_SIZE - nSlot;
    const LzwEntry* pSlots = lzwSlots;
    for (;;) {
        const LzwEntry& entry = pSlots[nSlot];
        if (entry.code == LZW_EMPTY_SLOT || (entry.prefix == prefix && entry.suffix == suffix)) {
            return nSlot;
        }
        nSlot = nSlot >= nStep ? nSlot - nStep : nSlot - nStep + LZW_HASH_SIZE;
    }
}
