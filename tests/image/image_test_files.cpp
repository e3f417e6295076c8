/*
 * Moves whole files between disk and byte vectors in binary mode, so that no line end is
 * translated; a file that cannot be opened reads as empty.
 */
#include "tests/image/image_test_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

Bytes ReadBytes(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& strPath, const Bytes& bytes) {
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

bool PathExists(const std::string& strPath) {
    std::error_code error;
    // Looks at the name itself, so a dangling link counts as existing, and so does a path whose
    // status cannot be read.
    return std::filesystem::symlink_status(strPath, error).type() !=
           std::filesystem::file_type::not_found;
}

Bytes BytesOf(const std::string& strText) {
    return Bytes(strText.begin(), strText.end());
}
