/*
 * Reads and writes whole files in binary and makes the contents tests put in them: a block
 * pattern, seeded noise and UTF-16 text. Errors are not reported.
 */
#include "tests/support/file_bytes.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    // Replaces what the file held; the temporary stream is closed at the end of the statement, so
    // the bytes can be read back on return.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string PatternBytes(std::size_t uSize, unsigned uStep) {
    std::string strBytes(uSize, '\0');
    for (std::size_t i = 0; i < uSize; ++i) {
        // The block number shifts each block: with uStep 1, byte 0 is 0 but byte 512 is 1.
        strBytes[i] = static_cast<char>((i * uStep + i / 512) & 0xFF);
    }
    return strBytes;
}

std::string NoiseBytes(std::size_t uSize, unsigned uSeed) {
    std::mt19937 random(uSeed);
    std::string strBytes(uSize, '\0');
    for (char& c : strBytes) {
        // Taken straight from the generator, whose sequence the standard fixes, unlike that of its
        // distributions.
        c = static_cast<char>(random() & 0xFF);
    }
    return strBytes;
}

std::string ReadFileBytesOnceComplete(const std::filesystem::path& path, std::size_t uSize) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string strBytes = ReadFileBytes(path);
    // A file longer than uSize also ends the wait and is returned whole.
    while (strBytes.size() < uSize && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        strBytes = ReadFileBytes(path);
    }
    return strBytes;
}

std::string Utf16FileBytes(std::u16string_view strText, bool bBigEndian) {
    std::string strBytes = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t cUnit : strText) {
        // U+0041 becomes 41 00 in little-endian and 00 41 in big-endian.
        const char cHigh = static_cast<char>(cUnit >> 8);
        const char cLow = static_cast<char>(cUnit & 0xFF);
        strBytes += bBigEndian ? cHigh : cLow;
        strBytes += bBigEndian ? cLow : cHigh;
    }
    return strBytes;
}
