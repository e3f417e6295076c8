#include "image/lzw_block_decoder.h"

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
        if (nTotalBits - m_nBitPos < static_cast<std::size_t>(nWidth)) {
            return false;
        }
        const std::size_t nFirstByte = m_nBitPos / 8;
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

CLzwBlockDecoder::CLzwBlockDecoder()
    : m_pEntries(std::make_unique_for_overwrite<CEntry[]>(LZW_MAX_CODE + 1)) {}

LzwDecodeStatus CLzwBlockDecoder::Decode(const std::uint8_t* pBlock, std::size_t nBlockLength,
                                         std::uint8_t* pOutput, std::size_t nCapacity,
                                         CLzwBlockStats* pStats) {
    *pStats = CLzwBlockStats{};
    CCodeReader reader(pBlock, nBlockLength);
    int nWidth = LZW_MIN_WIDTH;
    int nNextEntry = LZW_FIRST_CODE;
    bool bHavePrevious = false;
    CEntry previous{0, 0};
    std::size_t nOut = 0;
    for (;;) {
        pStats->nWidestCode = nWidth > pStats->nWidestCode ? nWidth : pStats->nWidestCode;
        int nCode = 0;
        if (!reader.Read(nWidth, &nCode)) {
            return LzwDecodeStatus::Truncated;
        }
        if (nCode == LZW_END_CODE) {
            return reader.AtLastByte() ? LzwDecodeStatus::Done : LzwDecodeStatus::TrailingBytes;
        }
        if (nCode == LZW_WIDEN_CODE) {
            if (nWidth == LZW_MAX_WIDTH) {
                return LzwDecodeStatus::WidthOverflow;
            }
            ++nWidth;
            continue;
        }
        if (nCode == LZW_RESET_CODE) {
            nWidth = LZW_MIN_WIDTH;
            nNextEntry = LZW_FIRST_CODE;
            bHavePrevious = false;
            ++pStats->nResetCodes;
            continue;
        }
        CEntry current{nOut, 0};
        if (nCode < LZW_END_CODE) {
            current.nLength = 1;
        } else if (nCode < nNextEntry) {
            current.nLength = m_pEntries[nCode].nLength;
        } else if (nCode == nNextEntry && bHavePrevious) {
            current.nLength = previous.nLength + 1;
        } else {
            return LzwDecodeStatus::InvalidCode;
        }
        if (current.nLength > nCapacity - nOut) {
            return LzwDecodeStatus::OutputOverflow;
        }
        if (nCode < LZW_END_CODE) {
            pOutput[nOut] = static_cast<std::uint8_t>(nCode);
        } else if (nCode < nNextEntry) {
            std::memcpy(pOutput + nOut, pOutput + m_pEntries[nCode].nStart, current.nLength);
        } else {
            std::memcpy(pOutput + nOut, pOutput + previous.nStart, previous.nLength);
            pOutput[nOut + previous.nLength] = pOutput[previous.nStart];
        }
        if (bHavePrevious) {
            if (nNextEntry > LZW_MAX_CODE) {
                return LzwDecodeStatus::InvalidCode;
            }
            m_pEntries[nNextEntry++] = CEntry{previous.nStart, previous.nLength + 1};
        }
        nOut += current.nLength;
        pStats->nOutputBytes = nOut;
        previous = current;
        bHavePrevious = true;
    }
}
