/*
 * Declares the byte-vector file helpers; ReadBytes gives an empty vector for a missing file as for
 * an empty one.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const std::string& strPath);
void WriteBytes(const std::string& strPath, const Bytes& bytes);
bool PathExists(const std::string& strPath);
Bytes BytesOf(const std::string& strText);
