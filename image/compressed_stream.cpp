#include "image/compressed_stream.h"

#include <cstdint>

#include "image/byte_order.h"
#include "image/file_pair.h"
#include "image/lzw_compress.h"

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

int CompressStream(std::FILE* source, std::FILE* dest) {
    for (;;) {
        const std::size_t nRead = std::fread(rawBlock, 1, STREAM_BLOCK_SIZE, source);
        if (nRead == 0) {
            return std::ferror(source) != 0 ? -1 : 0;
        }
        if (!WriteBlock(dest, static_cast<std::uint16_t>(nRead))) {
            return -1;
        }
    }
}

int CompressFile(const char* sourcePath, const char* destPath) {
    std::FILE* source = nullptr;
    std::FILE* dest = nullptr;
    if (!OpenFilePair(sourcePath, destPath, &source, &dest)) {
        return -1;
    }
    const int nResult = CompressStream(source, dest);
    std::fclose(source);
    // Buffered bytes reach the disk only here, so a full disk may show at this point.
    if (std::fclose(dest) != 0 || nResult != 0) {
        std::remove(destPath);
        return -1;
    }
    return 0;
}
