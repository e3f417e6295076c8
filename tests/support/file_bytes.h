#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Whole files as byte strings, for comparing what was written with what was meant.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// uSize bytes of a pattern that differs from one 512-byte block to the next, so that a block sent
// twice or out of place shows; uStep varies the pattern between tests.
std::string PatternBytes(std::size_t uSize, unsigned uStep);
