/*
 * Decodes one compressed block back into its bytes. Decode reads codes at the current width;
 * control codes change the width or empty the dictionary, and the others go to PutString, which
 * appends a string to the output. The dictionary stores no text, only start and length of runs in
 * that output, so the output must stay in place and unchanged until the block is done.
 */
#include "image/lzw_block_decoder.h"

#include <algorithm>
#include <cstring>

#include "image/lzw_codes.h"

namespace {

// Reads codes most significant bit first, as the compressor packs them.
class CCodeReader {
public:
    CCodeReader(const std::uint8_t* pBlock, std::size_t nBlockLength)
        : m_pBlock(pBlock), m_nBlockLength(nBlockLength) {}

    bool Read(int nWidth, int* pnCode) {
        const std::size_t nTotalBits = m_nBlockLength * 8;
        // m_nBitPos moves only after this check and so stays within nTotalBits; the unsigned
        // subtraction cannot wrap.
        if (nTotalBits - m_nBitPos < static_cast<std::size_t>(nWidth)) {
            return false;
        }
        const std::size_t nFirstByte = m_nBitPos / 8;
        // Counts the bits from the start of the first byte touched. At bit 7 a 15-bit code spans
        // 22 bits, so 3 bytes are read and the 2 surplus low bits shifted out.
        const std::size_t nSpan = m_nBitPos % 8 + static_cast<std::size_t>(nWidth);
        const std::size_t nBytes = (nSpan + 7) / 8;
        std::uint32_t nBits = 0;
        for (std::size_t nIndex = 0; nIndex < nBytes; ++nIndex) {
            nBits = (nBits << 8) | m_pBlock[nFirstByte + nIndex];
        }
        *pnCode = static_cast<int>((nBits >> (nBytes * 8 - nSpan)) & ((1U << nWidth) - 1));
        m_nBitPos += static_cast<std::size_t>(nWidth);
        return true;
    }

    // Rounds up to whole bytes: after 18 bits a 3-byte block is at its last byte, a 4-byte block
    // is not.
    bool AtLastByte() const { return (m_nBitPos + 7) / 8 == m_nBlockLength; }

private:
    const std::uint8_t* m_pBlock;
    std::size_t m_nBlockLength;
    std::size_t m_nBitPos = 0;
};

}  // namespace

const char* DescribeLzwDecodeStatus(LzwDecodeStatus eStatus) {
    switch (eStatus) {
        case LzwDecodeStatus::Done:
            return "decoded";
        case LzwDecodeStatus::Truncated:
            return "the block ends before its end code";
        case LzwDecodeStatus::InvalidCode:
            return "the block holds a code that cannot occur at its place";
        case LzwDecodeStatus::WidthOverflow:
            return "the block widens its codes beyond 15 bits";
        case LzwDecodeStatus::OutputOverflow:
            return "the block decodes to more bytes than a block may hold";
        case LzwDecodeStatus::TrailingBytes:
            return "the block has bytes after its end code";
    }
    return "unknown decoding status";
}

// Indexed directly by code. The entries start uninitialised, which holds because PutString reads
// only those below m_nNextEntry, already made.
CLzwBlockDecoder::CLzwBlockDecoder()
    : m_pEntries(std::make_unique_for_overwrite<CEntry[]>(LZW_MAX_CODE + 1)) {}

LzwDecodeStatus CLzwBlockDecoder::Decode(const std::uint8_t* pBlock, std::size_t nBlockLength,
                                         std::uint8_t* pOutput, std::size_t nCapacity,
                                         CLzwBlockStats* pStats) {
    *pStats = CLzwBlockStats{};
    m_pStats = pStats;
    m_pOutput = pOutput;
    m_uCapacity = nCapacity;
    m_uOut = 0;
    EmptyDictionary();
    CCodeReader reader(pBlock, nBlockLength);
    for (;;) {
        // Noted before the read, so a width counts even when the block ends before a code of that
        // width.
        pStats->nWidestCode = std::max(pStats->nWidestCode, m_nWidth);
        int nCode = 0;
        if (!reader.Read(m_nWidth, &nCode)) {
            return LzwDecodeStatus::Truncated;
        }
        if (nCode == LZW_END_CODE) {
            return reader.AtLastByte() ? LzwDecodeStatus::Done : LzwDecodeStatus::TrailingBytes;
        }
        if (nCode == LZW_WIDEN_CODE || nCode == LZW_RESET_CODE) {
            if (!ApplyControlCode(nCode)) {
                return LzwDecodeStatus::WidthOverflow;
            }
            continue;
        }
        const LzwDecodeStatus eStatus = PutString(nCode);
        if (eStatus != LzwDecodeStatus::Done) {
            return eStatus;
        }
    }
}

bool CLzwBlockDecoder::ApplyControlCode(int nCode) {
    if (nCode == LZW_WIDEN_CODE) {
        if (m_nWidth == LZW_MAX_WIDTH) {
            return false;
        }
        // The widen code itself was read at the old width; the new one applies from the next code.
        ++m_nWidth;
        return true;
    }
    EmptyDictionary();
    ++m_pStats->nResetCodes;
    return true;
}

// Lowering m_nNextEntry is enough to put old entries out of reach. The output position stays, as a
// reset falls in the middle of a block.
void CLzwBlockDecoder::EmptyDictionary() {
    m_nWidth = LZW_MIN_WIDTH;
    m_nNextEntry = LZW_FIRST_CODE;
    m_bHavePrevious = false;
}

LzwDecodeStatus CLzwBlockDecoder::PutString(int nCode) {
    CEntry current{m_uOut, 0};
    if (nCode < LZW_END_CODE) {
        current.uLength = 1;
    } else if (nCode < m_nNextEntry) {
        current.uLength = m_pEntries[nCode].uLength;
    } else if (nCode == m_nNextEntry && m_bHavePrevious) {
        // The code may name the entry about to be made: the previous string plus its own first
        // byte. Codes 97, 259 give "a", then "aa", since 259 is not yet stored when it arrives.
        current.uLength = m_previous.uLength + 1;
    } else {
        return LzwDecodeStatus::InvalidCode;
    }
    // Checked before any byte is written; m_uOut never passes the capacity, so the difference
    // cannot wrap.
    if (current.uLength > m_uCapacity - m_uOut) {
        return LzwDecodeStatus::OutputOverflow;
    }
    std::uint8_t* pOut = m_pOutput + m_uOut;
    if (nCode < LZW_END_CODE) {
        *pOut = static_cast<std::uint8_t>(nCode);
    } else if (nCode < m_nNextEntry) {
        // An entry's run ends at or before m_uOut, so source and destination do not overlap and
        // memcpy is enough.
        std::memcpy(pOut, m_pOutput + m_pEntries[nCode].uStart, current.uLength);
    } else {
        std::memcpy(pOut, m_pOutput + m_previous.uStart, m_previous.uLength);
        pOut[m_previous.uLength] = m_pOutput[m_previous.uStart];
    }
    if (m_bHavePrevious) {
        // The table ends at LZW_MAX_CODE, so a block must send a reset before another entry would
        // be needed.
        if (m_nNextEntry > LZW_MAX_CODE) {
            return LzwDecodeStatus::InvalidCode;
        }
        // The extra byte is the first of the string just written, directly behind the previous
        // one. After "a" and "b", entry 259 is start 0, length 2: "ab".
        m_pEntries[m_nNextEntry++] = CEntry{m_previous.uStart, m_previous.uLength + 1};
    }
    m_uOut += current.uLength;
    m_pStats->uOutputBytes = m_uOut;
    m_previous = current;
    m_bHavePrevious = true;
    return LzwDecodeStatus::Done;
}
