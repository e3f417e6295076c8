#pragma once

#include <cstdint>
#include <cstdio>

#include "image/lzw_block_decoder.h"
#include "platform/file.h"

// Why a compressed stream could not be read back; Done when it could.
enum class StreamDecodeStatus : std::uint8_t {
    Done,
    ReadError,
    WriteError,
    ZeroBlockLength,       // a block length of 0, which no writer produces
    BlockTooLong,          // a block length beyond the block size
    TruncatedBlock,        // the stream ends inside a length field or a block
    BadCompressedBlock,    // see the block status
    CompressedTooLong,     // a compressed block longer than the bytes it stands for
    ShortBlockBeforeLast,  // a block of fewer bytes than the block size, not at the end
};

const char* DescribeStreamDecodeStatus(StreamDecodeStatus eStatus);

struct CStreamSummary {
    std::uint64_t nDecodedBytes = 0;
    std::uint32_t nBlocks = 0;
    std::uint32_t nCompressedBlocks = 0;
    std::uint64_t nFailedBlockOffset = 0;  // where the block that failed starts in the stream
    LzwDecodeStatus eBlockStatus = LzwDecodeStatus::Done;
};

// Reads nStreamLength bytes of compressed stream from pSource and writes what they stand for to
// pSink (nullptr: only decode). Reads no byte beyond nStreamLength and stops at the first fault.
StreamDecodeStatus DecodeCompressedStream(std::FILE* pSource, std::uint64_t nStreamLength,
                                          CFile* pSink, CStreamSummary* pSummary);
