#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/image/image_test_files.h"

// Reproducible sample contents: the same arguments always give the same bytes, on every standard
// library (only the raw output of std::mt19937 is used, which the language fixes).
enum class SampleKind : std::uint8_t { Text, Zeros, Random, Runs, Mixed };

const char* SampleKindName(SampleKind eKind);
Bytes MakeSample(SampleKind eKind, std::size_t nSize, std::uint32_t nSeed = 1);
// Random bytes drawn from the first nAlphabet byte values.
Bytes MakeRandomOver(std::size_t nAlphabet, std::size_t nSize, std::uint32_t nSeed);
