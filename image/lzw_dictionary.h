#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "image/lzw_codes.h"

// The compressor's string table: a hash table with open addressing in a prime number of slots.
// The slots are seen as chunks of LZW_CHUNK_ENTRIES (Chunk), but the chunks lie back to back in
// one allocation, so that a probe indexes one array instead of going through a chunk pointer.
// Each compression owns its table, so that compressions on different threads never meet.

struct LzwEntry {
    std::int32_t code;    // LZW_FIRST_CODE..LZW_MAX_CODE, or LZW_EMPTY_SLOT
    std::int32_t prefix;  // the code of the string without its last byte
    std::uint8_t suffix;  // the last byte of the string
};

inline constexpr std::int32_t LZW_EMPTY_SLOT = -1;
inline constexpr std::uint32_t LZW_HASH_SIZE = 35023;
inline constexpr std::uint32_t LZW_CHUNK_ENTRIES = 256;
inline constexpr std::uint32_t LZW_CHUNK_COUNT = 137;

// The numbering and width of the codes, which start again with every emptied table.
struct LzwCodeState {
    int nNextCode;    // the code that the next entry receives
    int nWidth;       // the width in bits of the codes written now
    int nWidthLimit;  // the largest code that nWidth bits hold
};

inline constexpr LzwCodeState LZW_INITIAL_CODES{LZW_FIRST_CODE, LZW_MIN_WIDTH, LZW_MIN_WIDTH_LIMIT};

class CLzwDictionary {
public:
    // 1 when the table is there, kept from an earlier call or obtained now; else 0, with nothing
    // allocated. Keeping it matters: handing 420 KB back to the C library after every 8 KB block
    // makes it give the memory back to the system and fault it in again each time, which cost far
    // more than the compression itself.
    int LzwAllocDictionary();
    void LzwFreeDictionary();

    // Marks every slot empty and starts numbering again at LZW_FIRST_CODE with the narrowest
    // width. A kept table is not cleared otherwise: the other fields of an empty slot are never
    // looked at.
    void LzwResetDictionary();

    // Chunk nChunk of the table; null while the table is not allocated.
    LzwEntry* Chunk(std::uint32_t nChunk) const;

    LzwCodeState& Codes() { return m_codes; }

    // All slots in order, chunk 0 onwards; null while the table is not allocated.
    LzwEntry* Slots() const { return m_pSlots.get(); }

    LzwEntry& LzwSlot(std::uint32_t nSlot) { return m_pSlots[nSlot]; }
    std::uint32_t LzwFindSlot(std::int32_t prefix, std::uint8_t suffix) const;

private:
    struct CFreeSlots {
        void operator()(LzwEntry* pSlots) const { std::free(pSlots); }
    };

    std::unique_ptr<LzwEntry[], CFreeSlots> m_pSlots;
    LzwCodeState m_codes = LZW_INITIAL_CODES;
};

// The slot of pSlots holding the entry (prefix, suffix), or the empty slot where it belongs. The
// table is never more than 93% full, so the probe sequence always ends. Inline, and given the
// slots rather than the table: it runs once per input byte, and the compressor keeps the slots'
// address in a register.
inline std::uint32_t LzwFindSlot(const LzwEntry* pSlots, std::int32_t prefix, std::uint8_t suffix) {
    std::uint32_t nSlot = static_cast<std::uint32_t>(prefix) ^ (std::uint32_t{suffix} << 7);
    const std::uint32_t nStep = nSlot == 0 ? 1 : LZW_HASH_SIZE - nSlot;
    for (;;) {
        const LzwEntry& entry = pSlots[nSlot];
        if (entry.code == LZW_EMPTY_SLOT || (entry.prefix == prefix && entry.suffix == suffix)) {
            return nSlot;
        }
        nSlot = nSlot >= nStep ? nSlot - nStep : nSlot - nStep + LZW_HASH_SIZE;
    }
}

inline std::uint32_t CLzwDictionary::LzwFindSlot(std::int32_t prefix, std::uint8_t suffix) const {
    return ::LzwFindSlot(m_pSlots.get(), prefix, suffix);
}
