#pragma once

#include <cstdint>
#include <vector>

#include "tests/image/image_test_files.h"

// A plain model of the block compressor, written for clarity instead of speed: a std::map as the
// string table and no bound on the output. Tests compare the real compressor with it.
struct CReferenceCode {
    int nCode;
    int nWidth;
};

std::vector<CReferenceCode> ReferenceLzwCodes(const Bytes& input);
Bytes PackReferenceCodes(const std::vector<CReferenceCode>& vecCodes);
// What LzwCompress must return for the input and capacity: the packed codes, or nothing.
Bytes ReferenceLzwCompress(const Bytes& input, std::size_t nCapacity);
