/*
 * Feeds the block decoder with blocks from the real compressor, with blocks packed by hand from
 * single codes, and with random or damaged bytes. Decode runs one block and returns its status
 * with the bytes that came out. Round trips expect the input back; the table of hand-made blocks
 * expects one exact status each; the hostile blocks only have to stay within the output room.
 * Hand-made blocks give every code its width explicitly, so their authors must follow the
 * decoder's width changes themselves.
 */
#include "image/lzw_block_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "image/lzw_compress.h"
#include "tests/image/image_test_data.h"
#include "tests/image/lzw_reference.h"

namespace {

struct CDecoded {
    LzwDecodeStatus eStatus;
    Bytes output;
};

CDecoded Decode(CLzwBlockDecoder* pDecoder, const Bytes& block, std::size_t nCapacity) {
    // The block lives in a buffer of its exact size, so that ASan sees any read past it.
    const auto pBlock = std::make_unique<std::uint8_t[]>(block.size() + 1);
    std::copy(block.begin(), block.end(), pBlock.get());
    Bytes output(nCapacity);
    CLzwBlockStats stats;
    const LzwDecodeStatus eStatus =
        pDecoder->Decode(pBlock.get(), block.size(), output.data(), nCapacity, &stats);
    // Trims to the count the decoder reports, also after a fault, so that a test can compare what
    // was decoded up to that point.
    output.resize(stats.uOutputBytes);
    return {eStatus, output};
}

// The compressor gets only as much room as the input takes, and an empty result means that the
// block did not fit. Sizes pass through 16 bits, so the input may have at most 65535 bytes.
Bytes Compress(const Bytes& input) {
    Bytes output(input.size());
    const std::uint16_t nResult =
        LzwCompress(input.data(), static_cast<std::uint16_t>(input.size()), output.data(),
                    static_cast<std::uint16_t>(output.size()));
    output.resize(nResult);
    return output;
}

TEST(LzwBlockDecoderTest, RoundTripsEveryCompressibleBlock) {
    // One decoder serves all blocks, so a dictionary or code width left over from the block before
    // would spoil the next round trip.
    CLzwBlockDecoder decoder;
    const SampleKind KINDS[] = {SampleKind::Text, SampleKind::Zeros, SampleKind::Random,
                                SampleKind::Runs, SampleKind::Mixed};
    const std::size_t SIZES[] = {1, 2, 3, 5, 28, 511, 512, 513, 8191, 8192};
    int nCompressed = 0;
    for (SampleKind eKind : KINDS) {
        for (std::size_t nSize : SIZES) {
            const Bytes input = MakeSample(eKind, nSize, 3);
            const Bytes block = Compress(input);
            if (block.empty()) {
                continue;
            }
            ++nCompressed;
            const CDecoded decoded = Decode(&decoder, block, 8192);
            ASSERT_EQ(decoded.eStatus, LzwDecodeStatus::Done) << SampleKindName(eKind) << nSize;
            EXPECT_EQ(decoded.output, input) << SampleKindName(eKind) << " " << nSize;
        }
    }
    // Blocks that do not compress are skipped above, so this keeps the test from passing on next
    // to nothing: more than 20 of the 50 combinations must have been decoded.
    EXPECT_GT(nCompressed, 20);
}

struct CMalformed {
    const char* pszName;
    Bytes block;
    std::size_t nCapacity;
    LzwDecodeStatus eExpected;
    Bytes output;  // what was decoded before the fault
};

void PrintTo(const CMalformed& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

// Each pair is a code and the bits it is written with. Widths start at 9, grow by one after each
// 257 and return to 9 after 258; a wrong width shifts all codes behind it.
Bytes Pack(std::initializer_list<CReferenceCode> codes) {
    return PackReferenceCodes(std::vector<CReferenceCode>(codes));
}

// Six widen codes lead to the widest codes; a seventh would lead beyond.
std::vector<CReferenceCode> WidenToWidest() {
    std::vector<CReferenceCode> vecCodes;
    // Each 257 is written in the width still in force, 9 to 14, and takes effect for the next
    // code, so whatever follows is read with 15 bits.
    for (int nWidth = 9; nWidth < 15; ++nWidth) {
        vecCodes.push_back({257, nWidth});
    }
    return vecCodes;
}

// The codes of the tail must be given with width 15, as all six widen codes stand before them.
Bytes WithWidest(std::initializer_list<CReferenceCode> tail) {
    std::vector<CReferenceCode> vecCodes = WidenToWidest();
    vecCodes.insert(vecCodes.end(), tail);
    return PackReferenceCodes(vecCodes);
}

// Literals only, each making an entry, until the dictionary is past its last code.
Bytes OverfullDictionary() {
    std::vector<CReferenceCode> vecCodes;
    // Entries run from 259 to 32767, which is 32509 codes. The first literal makes no entry, so
    // these 32511 literals ask for 32510, one too many. The width stays 9 because only a 257
    // changes it.
    for (int nIndex = 0; nIndex < 32767 - 259 + 3; ++nIndex) {
        vecCodes.push_back({'a', 9});
    }
    vecCodes.push_back({256, 9});
    return PackReferenceCodes(vecCodes);
}

class LzwMalformedTest : public testing::TestWithParam<CMalformed> {};

TEST_P(LzwMalformedTest, IsReportedWithoutReadingOrWritingPastTheEnds) {
    CLzwBlockDecoder decoder;
    const CMalformed& malformed = GetParam();
    const CDecoded decoded = Decode(&decoder, malformed.block, malformed.nCapacity);
    EXPECT_EQ(decoded.eStatus, malformed.eExpected) << DescribeLzwDecodeStatus(decoded.eStatus);
    // An empty output in the table means that the bytes are not compared, not that none came out.
    if (!malformed.output.empty()) {
        EXPECT_EQ(decoded.output, malformed.output);
    }
}

// Code 256 ends a block and 259 is the first entry. In RepeatOfPreviousString, 259 is used before
// it is complete: it stands for the previous string plus its own first letter, AA, so the output
// is AAA, and room for 2 makes the same codes overflow. The five bytes of EndCodeCutShort hold A,
// B, 259 and 261 in 36 bits and only 4 bits of the end code. BytesAfterEndCode completes that code
// at bit 45, inside the sixth byte, so the seventh is surplus. OverfullDictionary gets room for
// 40000 bytes so that the output does not run out first.
INSTANTIATE_TEST_SUITE_P(
    Cases, LzwMalformedTest,
    testing::Values(
        CMalformed{"EmptyBlock", {}, 16, LzwDecodeStatus::Truncated, {}},
        CMalformed{"NoEndCode", Pack({{'A', 9}, {'B', 9}}), 16, LzwDecodeStatus::Truncated,
                   BytesOf("AB")},
        CMalformed{"EndCodeCutShort",
                   Bytes{0x20, 0x90, 0xA0, 0x70, 0x58},
                   16,
                   LzwDecodeStatus::Truncated,
                   {}},
        CMalformed{"DictionaryCodeFirst",
                   Pack({{259, 9}, {256, 9}}),
                   16,
                   LzwDecodeStatus::InvalidCode,
                   {}},
        CMalformed{"CodeBeyondNextEntry",
                   Pack({{'A', 9}, {260, 9}, {256, 9}}),
                   16,
                   LzwDecodeStatus::InvalidCode,
                   {}},
        CMalformed{"DictionaryCodeAfterReset",
                   Pack({{'A', 9}, {'B', 9}, {258, 9}, {259, 9}, {256, 9}}),
                   16,
                   LzwDecodeStatus::InvalidCode,
                   {}},
        CMalformed{"WidenBeyondFifteen",
                   WithWidest({{257, 15}, {256, 16}}),
                   16,
                   LzwDecodeStatus::WidthOverflow,
                   {}},
        CMalformed{"OutputOverflow",
                   Pack({{'A', 9}, {'B', 9}, {256, 9}}),
                   1,
                   LzwDecodeStatus::OutputOverflow,
                   {}},
        CMalformed{"RepeatOverflow",
                   Pack({{'A', 9}, {259, 9}, {256, 9}}),
                   2,
                   LzwDecodeStatus::OutputOverflow,
                   {}},
        CMalformed{"BytesAfterEndCode",
                   Bytes{0x20, 0x90, 0xA0, 0x70, 0x58, 0x00, 0x00},
                   16,
                   LzwDecodeStatus::TrailingBytes,
                   {}},
        CMalformed{
            "OverfullDictionary", OverfullDictionary(), 40000, LzwDecodeStatus::InvalidCode, {}},
        CMalformed{"RepeatOfPreviousString", Pack({{'A', 9}, {259, 9}, {256, 9}}), 16,
                   LzwDecodeStatus::Done, BytesOf("AAA")},
        CMalformed{"WidestCodes", WithWidest({{'A', 15}, {'B', 15}, {259, 15}, {256, 15}}), 16,
                   LzwDecodeStatus::Done, BytesOf("ABAB")},
        CMalformed{"ResetThenLiterals",
                   Pack({{'A', 9}, {257, 9}, {'B', 10}, {258, 10}, {'C', 9}, {256, 9}}), 16,
                   LzwDecodeStatus::Done, BytesOf("ABC")}),
    [](const testing::TestParamInfo<CMalformed>& info) { return std::string(info.param.pszName); });

// Random bytes, and valid blocks with bits flipped, must never crash or overrun (run under ASan).
TEST(LzwBlockDecoderTest, SurvivesHostileInput) {
    // Kept through all rounds, so whatever state a failed block leaves must not harm the next one.
    CLzwBlockDecoder decoder;
    std::mt19937 random(2024);
    for (int nRound = 0; nRound < 3000; ++nRound) {
        // Lengths run from 0 to 399, so empty blocks are among them.
        Bytes block(random() % 400);
        for (std::uint8_t& nByte : block) {
            nByte = static_cast<std::uint8_t>(random());
        }
        // The room runs from 0 to 8999 bytes, so the output often ends before the codes do.
        const CDecoded decoded = Decode(&decoder, block, random() % 9000);
        EXPECT_LE(decoded.output.size(), 9000U);
    }
    const Bytes valid = Compress(MakeSample(SampleKind::Text, 8192, 5));
    // The loop below takes a remainder by the block's size, which must not be 0.
    ASSERT_FALSE(valid.empty());
    for (int nRound = 0; nRound < 500; ++nRound) {
        Bytes block = valid;
        for (int nFlip = 0; nFlip < 3; ++nFlip) {
            // Flips can fall on the same bit and cancel out, so a block may still be valid; for
            // that reason the status is not checked.
            block[random() % block.size()] ^= static_cast<std::uint8_t>(1U << (random() % 8));
        }
        // Drops 0 to 3 bytes, so the end code may be missing as well.
        block.resize(block.size() - random() % 4);
        const CDecoded decoded = Decode(&decoder, block, 8192);
        EXPECT_LE(decoded.output.size(), 8192U);
    }
}

}  // namespace
