/*
 * Models the compressor in two stages: ReferenceLzwCodes turns the input into codes paired with
 * their widths, and PackReferenceCodes writes them as one bit stream. ReferenceLzwCompress joins
 * the two and applies the size bound only at the end, to the finished bytes.
 */
#include "tests/image/lzw_reference.h"

#include <algorithm>
#include <map>
#include <utility>

std::vector<CReferenceCode> ReferenceLzwCodes(const Bytes& input) {
    std::vector<CReferenceCode> vecCodes;
    if (input.empty()) {
        return vecCodes;
    }
    std::map<std::pair<int, int>, int> table;
    int nNext = 259;
    int nWidth = 9;
    int w = input[0];
    for (std::size_t nIndex = 1; nIndex < input.size(); ++nIndex) {
        const int c = input[nIndex];
        const auto found = table.find({w, c});
        if (found != table.end()) {
            w = found->second;
            continue;
        }
        table[{w, c}] = nNext++;
        vecCodes.push_back({w, nWidth});
        w = c;
        // nNext is already one past the entry just made. This test comes first because 32768 also
        // exceeds the 15-bit limit; either control code still goes out at the old width.
        if (nNext > 32767) {
            vecCodes.push_back({258, nWidth});
            table.clear();
            nNext = 259;
            nWidth = 9;
        } else if (nNext > (1 << nWidth) - 1) {
            vecCodes.push_back({257, nWidth});
            ++nWidth;
        }
    }
    vecCodes.push_back({w, nWidth});
    vecCodes.push_back({256, nWidth});
    return vecCodes;
}

Bytes PackReferenceCodes(const std::vector<CReferenceCode>& vecCodes) {
    Bytes bytes;
    std::size_t nBit = 0;
    for (const CReferenceCode& code : vecCodes) {
        for (int nShift = code.nWidth - 1; nShift >= 0; --nShift, ++nBit) {
            // A fresh zero byte starts at each multiple of 8 bits, so unused low bits of the last
            // byte stay 0: 45 bits give 6 bytes with 3 bits of padding.
            if (nBit % 8 == 0) {
                bytes.push_back(0);
            }
            if (((code.nCode >> nShift) & 1) != 0) {
                bytes.back() |= static_cast<std::uint8_t>(0x80 >> (nBit % 8));
            }
        }
    }
    return bytes;
}

Bytes ReferenceLzwCompress(const Bytes& input, std::size_t nCapacity) {
    const Bytes packed = PackReferenceCodes(ReferenceLzwCodes(input));
    const std::size_t nBound = std::min(input.size(), nCapacity);
    return !input.empty() && packed.size() <= nBound ? packed : Bytes{};
}
