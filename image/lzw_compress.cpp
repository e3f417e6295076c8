#include "image/lzw_compress.h"

#include <algorithm>

#include "image/lzw_bit_writer.h"
#include "image/lzw_codes.h"

namespace {

// Adds the entry (w, c) in its empty slot, writes w and, when the entry filled the code range or
// the current width, the control code that tells the reader. false when a write failed. The code
// state is a copy held in registers rather than in the dictionary: every entry made stores a
// byte, which the compiler must assume may change anything reached through a pointer.
bool LzwAddEntry(CLzwDictionary* pDictionary, LzwBitWriter* pWriter, LzwCodeState* pState,
                 LzwEntry* pSlot, std::int32_t w, std::uint8_t c) {
    *pSlot = LzwEntry{pState->nNextCode++, w, c};
    if (LzwPutCode(pWriter, w, pState->nWidth) == 0) {
        return false;
    }
    if (pState->nNextCode > LZW_MAX_CODE) {
        if (LzwPutCode(pWriter, LZW_RESET_CODE, pState->nWidth) == 0) {
            return false;
        }
        pDictionary->LzwResetDictionary();
        *pState = LZW_INITIAL_CODES;
    } else if (pState->nNextCode > pState->nWidthLimit) {
        if (LzwPutCode(pWriter, LZW_WIDEN_CODE, pState->nWidth) == 0) {
            return false;
        }
        ++pState->nWidth;
        pState->nWidthLimit = 2 * pState->nWidthLimit + 1;
    }
    return true;
}

// Runs the input after its first byte through the dictionary, leaving in *pw the code of the
// string not yet written. false when a write failed.
bool LzwEncodeBytes(CLzwDictionary* pDictionary, LzwBitWriter* pWriter, const std::uint8_t* input,
                    std::uint16_t length, std::int32_t* pw) {
    LzwCodeState state = pDictionary->Codes();
    LzwEntry* const pSlots = pDictionary->Slots();
    std::int32_t w = input[0];
    bool bWritten = true;
    for (std::uint32_t nIndex = 1; nIndex < length; ++nIndex) {
        const std::uint8_t c = input[nIndex];
        LzwEntry& slot = pSlots[LzwFindSlot(pSlots, w, c)];
        if (slot.code != LZW_EMPTY_SLOT) {
            w = slot.code;
            continue;
        }
        if (!LzwAddEntry(pDictionary, pWriter, &state, &slot, w, c)) {
            bWritten = false;
            break;
        }
        w = c;
    }
    pDictionary->Codes() = state;
    *pw = w;
    return bWritten;
}

}  // namespace

std::uint16_t LzwCompress(CLzwDictionary* pDictionary, const std::uint8_t* input,
                          std::uint16_t length, std::uint8_t* output, std::uint16_t capacity) {
    if (pDictionary->LzwAllocDictionary() == 0) {
        return 0;
    }
    pDictionary->LzwResetDictionary();
    const int nBound = std::min(length, capacity);
    LzwBitWriter writer = LzwStartWriter(output, nBound);
    std::int32_t w = 0;
    if (nBound == 0 || !LzwEncodeBytes(pDictionary, &writer, input, length, &w)) {
        return 0;
    }
    const int nWidth = pDictionary->Codes().nWidth;
    if (LzwPutCode(&writer, w, nWidth) == 0 || LzwPutCode(&writer, LZW_END_CODE, nWidth) == 0) {
        return 0;
    }
    return static_cast<std::uint16_t>(LzwFlushWriter(&writer) - output);
}

std::uint16_t LzwCompress(const std::uint8_t* input, std::uint16_t length, std::uint8_t* output,
                          std::uint16_t capacity) {
    CLzwDictionary dictionary;
    return LzwCompress(&dictionary, input, length, output, capacity);
}
