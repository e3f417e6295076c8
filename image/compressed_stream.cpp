#include "image/compressed_stream.h"

#include <array>
#include <cstdint>

#include "image/byte_order.h"
#include "image/file_pair.h"
#include "image/lzw_compress.h"
#include "platform/replacing_file.h"

namespace {

// LzwCompress never writes more than the block's own length, but is given room to spare.
constexpr int PACKED_BLOCK_SIZE = 10240;

// What one stream works with: its block buffers and the table that every block of it reuses.
struct CStreamBlocks {
    std::array<std::uint8_t, STREAM_BLOCK_SIZE> rawBlock;
    std::array<std::uint8_t, PACKED_BLOCK_SIZE> packedBlock;
    CLzwDictionary dictionary;
};

bool WriteBlock(CStreamBlocks* pBlocks, CFile& dest, std::uint16_t nLength) {
    const std::uint16_t nPacked =
        LzwCompress(&pBlocks->dictionary, pBlocks->rawBlock.data(), nLength,
                    pBlocks->packedBlock.data(), PACKED_BLOCK_SIZE);
    const std::uint8_t* pData =
        nPacked != 0 ? pBlocks->packedBlock.data() : pBlocks->rawBlock.data();
    const std::size_t nDataLength = nPacked != 0 ? nPacked : nLength;
    const auto blockLength = static_cast<std::int16_t>(nPacked != 0 ? nPacked : -nLength);
    std::uint8_t field[STREAM_LENGTH_FIELD_SIZE];
    StoreBigEndian16(field, static_cast<std::uint16_t>(blockLength));
    return dest.Write(field, sizeof field) && dest.Write(pData, nDataLength);
}

}  // namespace

int CompressStream(std::FILE* source, CFile& dest, const CancelCheck& fnCancelled) {
    CStreamBlocks blocks;
    for (;;) {
        if (IsCancelled(fnCancelled)) {
            return -1;
        }
        const std::size_t nRead = std::fread(blocks.rawBlock.data(), 1, STREAM_BLOCK_SIZE, source);
        if (nRead == 0) {
            return std::ferror(source) != 0 ? -1 : 0;
        }
        if (!WriteBlock(&blocks, dest, static_cast<std::uint16_t>(nRead))) {
            return -1;
        }
    }
}

int CompressFile(const char* sourcePath, const char* destPath, const CancelCheck& fnCancelled) {
    CReplacingFile stream(destPath);
    std::FILE* source = nullptr;
    if (!OpenFilePair(sourcePath, &stream, &source)) {
        return -1;
    }
    const int nResult = CompressStream(source, stream.File(), fnCancelled);
    std::fclose(source);
    // A file system may tell of a write error only at the close.
    return nResult == 0 && stream.Commit() ? 0 : -1;
}
