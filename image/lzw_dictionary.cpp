#include "image/lzw_dictionary.h"

#include <cstdlib>

#include "image/lzw_codes.h"

LzwEntry* lzwChunks[LZW_CHUNK_COUNT];
int lzwNextCode = LZW_FIRST_CODE;
int lzwCodeWidth = LZW_MIN_WIDTH;
int lzwWidthLimit = LZW_MIN_WIDTH_LIMIT;

int LzwAllocDictionary() {
    for (std::uint32_t nChunk = 0; nChunk < LZW_CHUNK_COUNT; ++nChunk) {
        lzwChunks[nChunk] =
            static_cast<LzwEntry*>(std::calloc(LZW_CHUNK_ENTRIES, sizeof(LzwEntry)));
        if (lzwChunks[nChunk] == nullptr) {
            LzwFreeDictionary();
            return 0;
        }
    }
    return 1;
}

void LzwFreeDictionary() {
    for (LzwEntry*& pChunk : lzwChunks) {
        std::free(pChunk);
        pChunk = nullptr;
    }
}

void LzwResetDictionary() {
    for (std::uint32_t nSlot = 0; nSlot < LZW_HASH_SIZE; ++nSlot) {
        LzwSlot(nSlot).code = LZW_EMPTY_SLOT;
    }
    lzwNextCode = LZW_FIRST_CODE;
    lzwCodeWidth = LZW_MIN_WIDTH;
    lzwWidthLimit = LZW_MIN_WIDTH_LIMIT;
}

std::uint32_t LzwFindSlot(std::int32_t prefix, std::uint8_t suffix) {
    std::uint32_t nSlot = static_cast<std::uint32_t>(prefix) ^ (std::uint32_t{suffix} << 7);
    const std::uint32_t nStep = nSlot == 0 ? 1 : LZW_HASH_SIZE - nSlot;
    for (;;) {
        const LzwEntry& entry = LzwSlot(nSlot);
        if (entry.code == LZW_EMPTY_SLOT || (entry.prefix == prefix && entry.suffix == suffix)) {
            return nSlot;
        }
        nSlot = nSlot >= nStep ? nSlot - nStep : nSlot - nStep + LZW_HASH_SIZE;
    }
}
