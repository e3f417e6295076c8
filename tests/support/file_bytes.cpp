#include "tests/support/file_bytes.h"

#include <fstream>
#include <iterator>

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string PatternBytes(std::size_t uSize, unsigned uStep) {
    std::string strBytes(uSize, '\0');
    for (std::size_t i = 0; i < uSize; ++i) {
        strBytes[i] = static_cast<char>((i * uStep + i / 512) & 0xFF);
    }
    return strBytes;
}
