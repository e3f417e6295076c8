// Decodes each input as one compressed block, into an output of a stream block's size, with one
// decoder kept across inputs as the stream reader keeps it across blocks.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/compressed_stream.h"
#include "image/lzw_block_decoder.h"
#include "image/lzw_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uSize) {
    static CLzwBlockDecoder decoder;
    // Exactly as large as the decoder may fill, so that the sanitizer sees any write past it.
    const auto pOutput = std::make_unique<std::uint8_t[]>(STREAM_BLOCK_SIZE);
    CLzwBlockStats stats;
    decoder.Decode(pData, uSize, pOutput.get(), STREAM_BLOCK_SIZE, &stats);
    if (stats.uOutputBytes > STREAM_BLOCK_SIZE || stats.nWidestCode < LZW_MIN_WIDTH ||
        stats.nWidestCode > LZW_MAX_WIDTH) {
        __builtin_trap();
    }
    return 0;
}
