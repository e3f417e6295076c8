#include "image/lzw_dictionary.h"

#include <algorithm>
#include <cstdlib>

#include "image/lzw_codes.h"

LzwEntry* lzwChunks[LZW_CHUNK_COUNT];
int lzwNextCode = LZW_FIRST_CODE;
int lzwCodeWidth = LZW_MIN_WIDTH;
int lzwWidthLimit = LZW_MIN_WIDTH_LIMIT;

namespace {

// Chunks released by the last compression, kept for the next one. Handing 420 KB back to the C
// library after every 8 KB block makes it give the memory back to the system and fault it in
// again each time, which cost far more than the compression itself. A chunk taken from here is
// not cleared again: LzwResetDictionary marks every slot empty before any is read, and the other
// fields of an empty slot are never looked at.
LzwEntry* lzwSpareChunks[LZW_CHUNK_COUNT];

LzwEntry* LzwTakeChunk(std::uint32_t nChunk) {
    LzwEntry* pChunk = lzwSpareChunks[nChunk];
    if (pChunk == nullptr) {
        return static_cast<LzwEntry*>(std::calloc(LZW_CHUNK_ENTRIES, sizeof(LzwEntry)));
    }
    lzwSpareChunks[nChunk] = nullptr;
    return pChunk;
}

}  // namespace

int LzwAllocDictionary() {
    for (std::uint32_t nChunk = 0; nChunk < LZW_CHUNK_COUNT; ++nChunk) {
        lzwChunks[nChunk] = LzwTakeChunk(nChunk);
        if (lzwChunks[nChunk] == nullptr) {
            LzwFreeDictionary();
            return 0;
        }
    }
    return 1;
}

void LzwFreeDictionary() {
    for (std::uint32_t nChunk = 0; nChunk < LZW_CHUNK_COUNT; ++nChunk) {
        std::free(lzwSpareChunks[nChunk]);
        lzwSpareChunks[nChunk] = lzwChunks[nChunk];
        lzwChunks[nChunk] = nullptr;
    }
}

void LzwResetDictionary() {
    for (std::uint32_t nFirst = 0; nFirst < LZW_HASH_SIZE; nFirst += LZW_CHUNK_ENTRIES) {
        LzwEntry* pChunk = lzwChunks[nFirst / LZW_CHUNK_ENTRIES];
        const std::uint32_t nCount = std::min(LZW_CHUNK_ENTRIES, LZW_HASH_SIZE - nFirst);
#pragma GCC unroll 8
        for (std::uint32_t nEntry = 0; nEntry < nCount; ++nEntry) {
            pChunk[nEntry].code = LZW_EMPTY_SLOT;
        }
    }
    lzwNextCode = LZW_FIRST_CODE;
    lzwCodeWidth = LZW_MIN_WIDTH;
    lzwWidthLimit = LZW_MIN_WIDTH_LIMIT;
}
