// Compresses each input as one stream block and decodes the result: whenever the compressor
// accepts a block, the decoder must give back exactly its bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "image/compressed_stream.h"
#include "image/lzw_block_decoder.h"
#include "image/lzw_compress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uSize) {
    const auto uLength =
        static_cast<std::uint16_t>(std::min<std::size_t>(uSize, STREAM_BLOCK_SIZE));
    // Both buffers are exactly as large as their bound, so that the sanitizer sees any write past
    // it: a compressed block is never longer than its input.
    const auto pPacked = std::make_unique<std::uint8_t[]>(uLength);
    // Kept from input to input, as a stream keeps it from block to block: allocating its 420 KB
    // for each input would cost far more than the compression.
    static CLzwDictionary dictionary;
    const std::uint16_t uPacked = LzwCompress(&dictionary, pData, uLength, pPacked.get(), uLength);
    if (uPacked > uLength) {
        __builtin_trap();
    }
    if (uPacked == 0) {
        return 0;
    }
    static CLzwBlockDecoder decoder;
    const auto pDecoded = std::make_unique<std::uint8_t[]>(uLength);
    CLzwBlockStats stats;
    const LzwDecodeStatus eStatus =
        decoder.Decode(pPacked.get(), uPacked, pDecoded.get(), uLength, &stats);
    if (eStatus != LzwDecodeStatus::Done || stats.uOutputBytes != uLength ||
        std::memcmp(pDecoded.get(), pData, uLength) != 0) {
        __builtin_trap();
    }
    return 0;
}
