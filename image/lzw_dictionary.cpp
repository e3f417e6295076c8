#include "image/lzw_dictionary.h"

#include <cstdlib>

#include "image/lzw_codes.h"

LzwEntry* lzwChunks[LZW_CHUNK_COUNT];
LzwEntry* lzwSlots = nullptr;
int lzwNextCode = LZW_FIRST_CODE;
int lzwCodeWidth = LZW_MIN_WIDTH;
int lzwWidthLimit = LZW_MIN_WIDTH_LIMIT;

namespace {

// The table released by the last compression, kept for the next one. Handing 420 KB back to the
// C library after every 8 KB block makes it give the memory back to the system and fault it in
// again each time, which cost far more than the compression itself. A table taken from here is
// not cleared again: LzwResetDictionary marks every slot empty before any is read, and the other
// fields of an empty slot are never looked at.
LzwEntry* lzwSpareSlots = nullptr;

}  // namespace

int LzwAllocDictionary() {
    LzwEntry* pSlots = lzwSpareSlots;
    lzwSpareSlots = nullptr;
    if (pSlots == nullptr) {
        pSlots = static_cast<LzwEntry*>(
            std::calloc(std::size_t{LZW_CHUNK_COUNT} * LZW_CHUNK_ENTRIES, sizeof(LzwEntry)));
        if (pSlots == nullptr) {
            return 0;
        }
    }
    lzwSlots = pSlots;
    for (std::uint32_t nChunk = 0; nChunk < LZW_CHUNK_COUNT; ++nChunk) {
        lzwChunks[nChunk] = pSlots + std::size_t{nChunk} * LZW_CHUNK_ENTRIES;
    }
    return 1;
}

void LzwFreeDictionary() {
    std::free(lzwSpareSlots);
    lzwSpareSlots = lzwSlots;
    lzwSlots = nullptr;
    for (LzwEntry*& pChunk : lzwChunks) {
        pChunk = nullptr;
    }
}

void LzwResetDictionary() {
    LzwEntry* pSlots = lzwSlots;
#pragma GCC unroll 8
    for (std::uint32_t nSlot = 0; nSlot < LZW_HASH_SIZE; ++nSlot) {
        pSlots[nSlot].code = LZW_EMPTY_SLOT;
    }
    lzwNextCode = LZW_FIRST_CODE;
    lzwCodeWidth = LZW_MIN_WIDTH;
    lzwWidthLimit = LZW_MIN_WIDTH_LIMIT;
}
