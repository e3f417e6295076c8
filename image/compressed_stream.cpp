#include "image/compressed_stream.h"

#include <cstdint>

#include "image/byte_order.h"
#include "image/file_pair.h"
#include "image/lzw_compress.h"
#include "image/replacing_file.h"

namespace {

// LzwCompress never writes more than the block's own length, but is given room to spare.
constexpr int PACKED_BLOCK_SIZE = 10240;

std::uint8_t rawBlock[STREAM_BLOCK_SIZE];
std::uint8_t packedBlock[PACKED_BLOCK_SIZE];

bool WriteBlock(std::FILE* dest, std::uint16_t nLength) {
    const std::uint16_t nPacked = LzwCompress(rawBlock, nLength, packedBlock, PACKED_BLOCK_SIZE);
    const std::uint8_t* pData = nPacked != 0 ? packedBlock : rawBlock;
    const std::size_t nDataLength = nPacked != 0 ? nPacked : nLength;
    const auto blockLength = static_cast<std::int16_t>(nPacked != 0 ? nPacked : -nLength);
    std::uint8_t field[STREAM_LENGTH_FIELD_SIZE];
    StoreBigEndian16(field, static_cast<std::uint16_t>(blockLength));
    return std::fwrite(field, 1, sizeof field, dest) == sizeof field &&
           std::fwrite(pData, 1, nDataLength, dest) == nDataLength;
}

}  // namespace

int CompressStream(std::FILE* source, std::FILE* dest, const CancelCheck& fnCancelled) {
    for (;;) {
        if (IsCancelled(fnCancelled)) {
            return -1;
        }
        const std::size_t nRead = std::fread(rawBlock, 1, STREAM_BLOCK_SIZE, source);
        if (nRead == 0) {
            return std::ferror(source) != 0 ? -1 : 0;
        }
        if (!WriteBlock(dest, static_cast<std::uint16_t>(nRead))) {
            return -1;
        }
    }
}

int CompressFile(const char* sourcePath, const char* destPath, const CancelCheck& fnCancelled) {
    CReplacingFile stream(destPath);
    std::FILE* source = nullptr;
    std::FILE* dest = nullptr;
    if (!OpenFilePair(sourcePath, &stream, &source, &dest)) {
        return -1;
    }
    const int nResult = CompressStream(source, dest, fnCancelled);
    std::fclose(source);
    // Buffered bytes reach the disk only at the close, so a full disk may show there.
    return nResult == 0 && stream.Commit() ? 0 : -1;
}
