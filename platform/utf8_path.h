#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A path from the programs' UTF-8 text; the library turns it into what the system takes.
inline std::filesystem::path Utf8Path(std::string_view strPath) {
    return std::u8string(strPath.begin(), strPath.end());
}
