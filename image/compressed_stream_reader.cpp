/*
 * Turns a stream of length-prefixed blocks back into the bytes it stands for, checking its form on
 * the way. Run calls ReadBlock until the byte budget m_nLeft is spent; ReadBlock takes length
 * field and payload through ReadExactly, the one place that draws on the budget, and hands
 * compressed payloads to DecodeBlock. Blocks reach the sink one by one, so a failure leaves the
 * earlier ones written there. The summary is filled in as blocks pass and keeps its counts after a
 * failure.
 */
#include "image/compressed_stream_reader.h"

#include <cstdlib>

#include "image/byte_order.h"
#include "image/compressed_stream.h"

namespace {

class CStreamReader {
public:
    CStreamReader(std::FILE* pSource, std::uint64_t nStreamLength, CFile* pSink,
                  CStreamSummary* pSummary)
        : m_pSource(pSource), m_nLeft(nStreamLength), m_pSink(pSink), m_pSummary(pSummary) {}

    StreamDecodeStatus Run() {
        std::uint64_t nOffset = 0;
        // Starts at the full size so that the first block passes the check in the loop.
        std::size_t nPreviousSize = STREAM_BLOCK_SIZE;
        while (m_nLeft > 0) {
            // Set before the block is read, so a failure in ReadBlock leaves that block's start
            // here.
            m_pSummary->nFailedBlockOffset = nOffset;
            // A short block shows itself as misplaced only once more bytes follow it, hence the
            // check one round later.
            if (nPreviousSize != STREAM_BLOCK_SIZE) {
                return StreamDecodeStatus::ShortBlockBeforeLast;
            }
            std::size_t nStored = 0;
            const StreamDecodeStatus eStatus = ReadBlock(&nStored, &nPreviousSize);
            if (eStatus != StreamDecodeStatus::Done) {
                return eStatus;
            }
            // Counts bytes of the stream, not decoded ones: a block stored in 100 bytes moves it
            // by 102.
            nOffset += STREAM_LENGTH_FIELD_SIZE + nStored;
            ++m_pSummary->nBlocks;
            m_pSummary->nDecodedBytes += nPreviousSize;
        }
        return StreamDecodeStatus::Done;
    }

private:
    bool ReadExactly(std::uint8_t* pBuffer, std::size_t nCount, StreamDecodeStatus* peStatus) {
        if (nCount > m_nLeft) {
            *peStatus = StreamDecodeStatus::TruncatedBlock;
            return false;
        }
        // A short count without a read error means that the file ends before nStreamLength bytes.
        if (std::fread(pBuffer, 1, nCount, m_pSource) != nCount) {
            *peStatus = std::ferror(m_pSource) != 0 ? StreamDecodeStatus::ReadError
                                                    : StreamDecodeStatus::TruncatedBlock;
            return false;
        }
        m_nLeft -= nCount;
        return true;
    }

    StreamDecodeStatus ReadBlock(std::size_t* pnStored, std::size_t* pnDecoded) {
        StreamDecodeStatus eStatus = StreamDecodeStatus::Done;
        std::uint8_t field[STREAM_LENGTH_FIELD_SIZE];
        if (!ReadExactly(field, sizeof field, &eStatus)) {
            return eStatus;
        }
        // The sign tells the form: FF 9C is -100, so 100 bytes stored unchanged; 00 64 is 100
        // compressed bytes.
        const auto nBlockLength = static_cast<std::int16_t>(LoadBigEndian16(field));
        if (nBlockLength == 0) {
            return StreamDecodeStatus::ZeroBlockLength;
        }
        *pnStored = static_cast<std::size_t>(std::abs(nBlockLength));
        // Must come before the payload is read, since m_stored holds just one block. Even -32768
        // arrives here as 32768, because abs works on int.
        if (*pnStored > STREAM_BLOCK_SIZE) {
            return StreamDecodeStatus::BlockTooLong;
        }
        if (!ReadExactly(m_stored, *pnStored, &eStatus)) {
            return eStatus;
        }
        const std::uint8_t* pDecoded = m_stored;
        *pnDecoded = *pnStored;
        if (nBlockLength > 0) {
            eStatus = DecodeBlock(*pnStored, pnDecoded);
            pDecoded = m_decoded;
        }
        if (eStatus != StreamDecodeStatus::Done) {
            return eStatus;
        }
        if (m_pSink != nullptr && !m_pSink->Write(pDecoded, *pnDecoded)) {
            return StreamDecodeStatus::WriteError;
        }
        return StreamDecodeStatus::Done;
    }

    StreamDecodeStatus DecodeBlock(std::size_t nStored, std::size_t* pnDecoded) {
        CLzwBlockStats stats;
        m_pSummary->eBlockStatus =
            m_decoder.Decode(m_stored, nStored, m_decoded, STREAM_BLOCK_SIZE, &stats);
        if (m_pSummary->eBlockStatus != LzwDecodeStatus::Done) {
            return StreamDecodeStatus::BadCompressedBlock;
        }
        // Equal lengths pass: 100 compressed bytes may stand for 100 decoded ones, but 101 may
        // not.
        if (nStored > stats.uOutputBytes) {
            return StreamDecodeStatus::CompressedTooLong;
        }
        ++m_pSummary->nCompressedBlocks;
        *pnDecoded = stats.uOutputBytes;
        return StreamDecodeStatus::Done;
    }

    std::FILE* m_pSource;
    std::uint64_t m_nLeft;
    CFile* m_pSink;
    CStreamSummary* m_pSummary;
    CLzwBlockDecoder m_decoder;
    std::uint8_t m_stored[STREAM_BLOCK_SIZE];
    std::uint8_t m_decoded[STREAM_BLOCK_SIZE];
};

}  // namespace

// The texts spell out 8192 and must follow STREAM_BLOCK_SIZE if it changes. The last return serves
// values outside the enum.
const char* DescribeStreamDecodeStatus(StreamDecodeStatus eStatus) {
    switch (eStatus) {
        case StreamDecodeStatus::Done:
            return "decoded";
        case StreamDecodeStatus::ReadError:
            return "the stream could not be read";
        case StreamDecodeStatus::WriteError:
            return "the decoded bytes could not be written";
        case StreamDecodeStatus::ZeroBlockLength:
            return "a block has the length 0";
        case StreamDecodeStatus::BlockTooLong:
            return "a block is longer than 8192 bytes";
        case StreamDecodeStatus::TruncatedBlock:
            return "the stream ends inside a block";
        case StreamDecodeStatus::BadCompressedBlock:
            return "a compressed block is malformed";
        case StreamDecodeStatus::CompressedTooLong:
            return "a compressed block is longer than the bytes it stands for";
        case StreamDecodeStatus::ShortBlockBeforeLast:
            return "a block of fewer than 8192 bytes is not the last";
    }
    return "unknown stream status";
}

// A stream length of 0 is Done with no blocks, and the source is not read.
StreamDecodeStatus DecodeCompressedStream(std::FILE* pSource, std::uint64_t nStreamLength,
                                          CFile* pSink, CStreamSummary* pSummary) {
    *pSummary = CStreamSummary{};
    CStreamReader reader(pSource, nStreamLength, pSink, pSummary);
    return reader.Run();
}
