#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Whole files as byte strings, for comparing what was written with what was meant.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// The file once it holds uSize bytes, or as it is after 10 s: a server may acknowledge the last
// block of an upload before it has closed the file, so what it wrote shows up a moment later.
std::string ReadFileBytesOnceComplete(const std::filesystem::path& path, std::size_t uSize);

// uSize bytes of a pattern that differs from one 512-byte block to the next, so that a block sent
// twice or out of place shows; uStep varies the pattern between tests.
std::string PatternBytes(std::size_t uSize, unsigned uStep);

// uSize bytes that hardly compress: the image of such a firmware takes its time, so that a test
// can end the preparation in the middle of it. The same seed gives the same bytes.
std::string NoiseBytes(std::size_t uSize, unsigned uSeed);

// strText as a text file in UTF-16 with its byte-order mark, as Windows' own tools write one:
// little-endian from PowerShell 5 and Notepad's "Unicode", big-endian from its "Unicode big
// endian". The units are written as they are, so a surrogate without its pair can be written too.
std::string Utf16FileBytes(std::u16string_view strText, bool bBigEndian);
