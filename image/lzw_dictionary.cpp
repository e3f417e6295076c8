#include "image/lzw_dictionary.h"

int CLzwDictionary::LzwAllocDictionary() {
    if (m_pSlots == nullptr) {
        // Zero-filled and released without a throw: a table that cannot be had only leaves the
        // block uncompressed.
        m_pSlots.reset(static_cast<LzwEntry*>(
            std::calloc(std::size_t{LZW_CHUNK_COUNT} * LZW_CHUNK_ENTRIES, sizeof(LzwEntry))));
    }
    return m_pSlots != nullptr ? 1 : 0;
}

void CLzwDictionary::LzwFreeDictionary() {
    m_pSlots.reset();
}

void CLzwDictionary::LzwResetDictionary() {
    LzwEntry* pSlots = m_pSlots.get();
#pragma GCC unroll 8
    for (std::uint32_t nSlot = 0; nSlot < LZW_HASH_SIZE; ++nSlot) {
        pSlots[nSlot].code = LZW_EMPTY_SLOT;
    }
    m_codes = LZW_INITIAL_CODES;
}

LzwEntry* CLzwDictionary::Chunk(std::uint32_t nChunk) const {
    return m_pSlots != nullptr ? m_pSlots.get() + std::size_t{nChunk} * LZW_CHUNK_ENTRIES : nullptr;
}
