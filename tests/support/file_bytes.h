#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Whole files as byte strings, for comparing what was written with what was meant.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
