/*
 * Checks the LZW block compressor against worked bytes, against a plain model, and by reading its
 * code stream back. Compress hands LzwCompress an oversized, marked buffer and returns all of it,
 * so tests can examine both the result and the bytes past the bound. CControlCodeChecker walks a
 * block bit by bit and counts dictionary entries, which fixes where control codes may stand. The
 * dictionary tests drive the hash slots and chunks directly.
 */
#include "image/lzw_compress.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "image/lzw_block_decoder.h"
#include "image/lzw_codes.h"
#include "image/lzw_dictionary.h"
#include "tests/image/image_test_data.h"
#include "tests/image/lzw_reference.h"

namespace {

constexpr std::uint8_t UNTOUCHED = 0xEE;

// Runs LzwCompress into a buffer larger than the capacity, so that a write past the bound shows.
struct CCompressed {
    std::uint16_t nResult;
    Bytes output;  // the whole buffer, capacity plus a margin
};

// LzwCompress takes both lengths as 16 bits, so the input size and the capacity must not exceed
// 65535 or the casts would wrap.
CCompressed Compress(const Bytes& input, std::size_t nCapacity) {
    CCompressed compressed{0, Bytes(nCapacity + 64, UNTOUCHED)};
    compressed.nResult =
        LzwCompress(input.data(), static_cast<std::uint16_t>(input.size()),
                    compressed.output.data(), static_cast<std::uint16_t>(nCapacity));
    return compressed;
}

Bytes Repeat(char cByte, std::size_t nCount) {
    return Bytes(nCount, static_cast<std::uint8_t>(cByte));
}

struct CVector {
    const char* pszName;
    Bytes input;
    std::size_t nCapacity;
    Bytes expected;  // empty: the result is 0
};

void PrintTo(const CVector& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class LzwVectorTest : public testing::TestWithParam<CVector> {};

TEST_P(LzwVectorTest, GivesTheWorkedBytesAndNeverPassesTheBound) {
    const CVector& vector = GetParam();
    const CCompressed compressed = Compress(vector.input, vector.nCapacity);
    ASSERT_EQ(compressed.nResult, vector.expected.size());
    EXPECT_EQ(Bytes(compressed.output.begin(), compressed.output.begin() + compressed.nResult),
              vector.expected);
    // The bound is the smaller of the two sizes, so a block may not outgrow its input even with
    // room to spare: for 28 bytes and capacity 10240, byte 28 onwards must still hold the marker.
    // This is checked for rejected blocks too.
    const std::size_t nBound = std::min(vector.input.size(), vector.nCapacity);
    for (std::size_t nIndex = nBound; nIndex < compressed.output.size(); ++nIndex) {
        ASSERT_EQ(compressed.output[nIndex], UNTOUCHED) << "byte " << nIndex << " past the bound";
    }
}

// ABABABA becomes the codes 65, 66, 259, 261 and 256; at 9 bits each they make 45 bits, or 6
// bytes, so capacity 6 is just enough and 5 gives 0. Twenty-eight a's split into runs of 1 to 7,
// making 8 codes with the end code and 9 bytes, one too many for capacity 8. The codes of abc need
// 5 bytes for an input of 3, while FiveA also takes 5 and passes because equal size is accepted.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, LzwVectorTest,
    testing::Values(
        CVector{"ABABABA_capacity7", BytesOf("ABABABA"), 7, {0x20, 0x90, 0xA0, 0x70, 0x58, 0x00}},
        CVector{"ABABABA_capacity6", BytesOf("ABABABA"), 6, {0x20, 0x90, 0xA0, 0x70, 0x58, 0x00}},
        CVector{"ABABABA_capacity10240",
                BytesOf("ABABABA"),
                10240,
                {0x20, 0x90, 0xA0, 0x70, 0x58, 0x00}},
        CVector{"ABABABA_capacity5", BytesOf("ABABABA"), 5, {}},
        CVector{"abc", BytesOf("abc"), 10240, {}}, CVector{"OneByte", BytesOf("a"), 10240, {}},
        CVector{"TwoBytes", BytesOf("ab"), 10240, {}}, CVector{"Empty", {}, 10240, {}},
        CVector{"CapacityZero", Repeat('a', 28), 0, {}},
        CVector{"TwentyEightA",
                Repeat('a', 28),
                10240,
                {0x30, 0xC0, 0xE0, 0x90, 0x58, 0x34, 0x1E, 0x11, 0x00}},
        CVector{"TwentyEightA_capacity8", Repeat('a', 28), 8, {}},
        CVector{"FiveA", Repeat('a', 5), 10240, {0x30, 0xC0, 0xE0, 0x70, 0x00}}),
    [](const testing::TestParamInfo<CVector>& info) { return std::string(info.param.pszName); });

// Runs of 1 to 127 zeros cover 8128 bytes and a last run of 64 covers the rest. These 128 data
// codes and the end code stay at 9 bits, 1161 bits in all, which round up to 146 bytes.
TEST(LzwCompressTest, EightKilobytesOfZerosMake146Bytes) {
    const CCompressed compressed = Compress(Bytes(8192, 0), 10240);
    EXPECT_EQ(compressed.nResult, 146);
}

TEST(LzwDictionaryTest, ProbesFromTheHashDownInStepsOfTheComplement) {
    CLzwDictionary dictionary;
    ASSERT_EQ(dictionary.LzwAllocDictionary(), 1);
    dictionary.LzwResetDictionary();
    EXPECT_EQ(dictionary.LzwFindSlot(65, 66), 8513U);
    // An occupied slot sends the probe on by 35023 - h, which is the same as k * h mod 35023.
    dictionary.LzwSlot(8513) = LzwEntry{300, 1, 2};
    EXPECT_EQ(dictionary.LzwFindSlot(65, 66), 17026U);
    dictionary.LzwSlot(17026) = LzwEntry{301, 65, 66};
    // The slot now holds the very pair searched for, so the probe stops there instead of moving
    // on: an occupied slot is passed over only when its pair differs.
    EXPECT_EQ(dictionary.LzwFindSlot(65, 66), 17026U);
    // Hash 0 walks down one slot at a time, wrapping to the top of the table.
    EXPECT_EQ(dictionary.LzwFindSlot(0, 0), 0U);
    dictionary.LzwSlot(0) = LzwEntry{302, 5, 5};
    EXPECT_EQ(dictionary.LzwFindSlot(0, 0), 35022U);
    // An emptied slot is free again, whatever it held before.
    dictionary.LzwResetDictionary();
    EXPECT_EQ(dictionary.LzwFindSlot(1, 2), 1U ^ (2U << 7));
    EXPECT_EQ(dictionary.LzwFindSlot(65, 66), 8513U);
    EXPECT_EQ(dictionary.Codes().nNextCode, LZW_FIRST_CODE);
    EXPECT_EQ(dictionary.Codes().nWidth, 9);
    EXPECT_EQ(dictionary.Codes().nWidthLimit, 511);
    dictionary.LzwFreeDictionary();
    for (std::uint32_t nChunk = 0; nChunk < LZW_CHUNK_COUNT; ++nChunk) {
        EXPECT_EQ(dictionary.Chunk(nChunk), nullptr);
    }
}

// The chunks are carved out of one table: slot i must be entry i mod 256 of chunk i div 256, up to
// the last slot.
TEST(LzwDictionaryTest, SlotsAreTheEntriesOfTheirChunks) {
    CLzwDictionary dictionary;
    ASSERT_EQ(dictionary.LzwAllocDictionary(), 1);
    for (const std::uint32_t nSlot : {0U, 255U, 256U, 8513U, 34815U, 34816U, LZW_HASH_SIZE - 1}) {
        EXPECT_EQ(&dictionary.LzwSlot(nSlot),
                  &dictionary.Chunk(nSlot / LZW_CHUNK_ENTRIES)[nSlot % LZW_CHUNK_ENTRIES])
            << "slot " << nSlot;
    }
}

// Every block, at every capacity around its bound, must match the plain model bit for bit.
TEST(LzwCompressTest, MatchesThePlainModelOnVariedData) {
    const SampleKind KINDS[] = {SampleKind::Text, SampleKind::Zeros, SampleKind::Random,
                                SampleKind::Runs, SampleKind::Mixed};
    const std::size_t SIZES[] = {3, 4, 100, 511, 512, 513, 4000, 8191, 8192};
    for (SampleKind eKind : KINDS) {
        for (std::size_t nSize : SIZES) {
            const Bytes input = MakeSample(eKind, nSize, static_cast<std::uint32_t>(nSize));
            const Bytes packed = PackReferenceCodes(ReferenceLzwCodes(input));
            // One byte below the packed size must give nothing; the exact size must succeed unless
            // the block outgrows its input.
            for (std::size_t nCapacity : {packed.size() - 1, packed.size(), std::size_t{10240}}) {
                const CCompressed compressed = Compress(input, nCapacity);
                const Bytes expected = ReferenceLzwCompress(input, nCapacity);
                ASSERT_EQ(compressed.nResult, expected.size())
                    << SampleKindName(eKind) << " " << nSize << " capacity " << nCapacity;
                EXPECT_EQ(Bytes(compressed.output.begin(),
                                compressed.output.begin() + compressed.nResult),
                          expected)
                    << SampleKindName(eKind) << " " << nSize;
            }
        }
    }
}

// Reads the codes of a compressed block and checks that a control code stands after exactly the
// data codes whose entries fill a width, and nowhere else.
class CControlCodeChecker {
public:
    explicit CControlCodeChecker(const Bytes& block) : m_block(block) {}

    // Returns void because the ASSERT macros need it. A failed one leaves only this method, so the
    // calling test still goes on to look at the counts.
    void Check() {
        int nWidth = 9;
        int nNextEntry = 259;
        int nCode = Read(nWidth);
        while (nCode != LZW_END_CODE) {
            ASSERT_TRUE(nCode < 256 || nCode >= LZW_FIRST_CODE) << "unexpected control code";
            const int nFollowing = Read(nWidth);
            // The last data code makes no entry, since no byte follows it, so the end code is
            // looked for before an entry is counted.
            if (nFollowing == LZW_END_CODE) {
                return;
            }
            const int nEntry = nNextEntry++;
            // Entry 32767 also equals (1 << 15) - 1, so the reset must be tested before the
            // widening. At 9 bits the widen code is due after entry 511, the 253rd.
            if (nEntry == 32767) {
                ASSERT_EQ(nFollowing, LZW_RESET_CODE) << "after entry " << nEntry;
                ++m_nResets;
                nWidth = 9;
                nNextEntry = 259;
                nCode = Read(nWidth);
            } else if (nEntry == (1 << nWidth) - 1) {
                ASSERT_EQ(nFollowing, LZW_WIDEN_CODE) << "after entry " << nEntry;
                ++m_nWidens;
                ++nWidth;
                nCode = Read(nWidth);
            } else {
                // A control code in the wrong place is taken for the next data code here and fails
                // the range check at the top of the loop.
                nCode = nFollowing;
            }
        }
    }

    int m_nResets = 0;
    int m_nWidens = 0;

private:
    int Read(int nWidth) {
        int nCode = 0;
        for (int nBit = 0; nBit < nWidth; ++nBit, ++m_nBit) {
            // Bits are read most significant first: bit 9 of the block is in byte 1, shifted right
            // by 6. Running past the end throws from at() instead of yielding stray bits.
            const int nByte = m_block.at(m_nBit / 8);
            nCode = (nCode << 1) | ((nByte >> (7 - m_nBit % 8)) & 1);
        }
        return nCode;
    }

    // A copy, because the block may be passed as a temporary that is gone before Check runs.
    Bytes m_block;
    std::size_t m_nBit = 0;
};

// Drawn from 64 byte values, a block of 65535 bytes makes more than 32509 entries and still
// compresses, so it reaches the reset code.
Bytes MakeResetBlock() {
    return MakeRandomOver(64, 65535, 7);
}

TEST(LzwCompressTest, LargestBlockReachesTheResetCodeAndDecodesBack) {
    const Bytes input = MakeResetBlock();
    const CCompressed compressed = Compress(input, 65535);
    ASSERT_NE(compressed.nResult, 0);
    const Bytes block(compressed.output.begin(), compressed.output.begin() + compressed.nResult);
    EXPECT_EQ(block, ReferenceLzwCompress(input, 65535));

    CControlCodeChecker checker(block);
    checker.Check();
    EXPECT_GE(checker.m_nResets, 1);
    // The width grows from 9 to 15 in six steps before entry 32767 can bring the reset.
    EXPECT_GE(checker.m_nWidens, 6);

    CLzwBlockDecoder decoder;
    Bytes decoded(65535);
    CLzwBlockStats stats;
    ASSERT_EQ(decoder.Decode(block.data(), block.size(), decoded.data(), decoded.size(), &stats),
              LzwDecodeStatus::Done);
    EXPECT_EQ(decoded, input);
    EXPECT_GE(stats.nResetCodes, 1);
    EXPECT_EQ(stats.nWidestCode, 15);
}

TEST(LzwCompressTest, ControlCodesStandAfterTheEntriesThatFillAWidth) {
    for (std::uint32_t nSeed = 1; nSeed <= 3; ++nSeed) {
        const Bytes input = MakeSample(SampleKind::Text, 8192, nSeed);
        const CCompressed compressed = Compress(input, 10240);
        ASSERT_NE(compressed.nResult, 0);
        CControlCodeChecker checker(
            Bytes(compressed.output.begin(), compressed.output.begin() + compressed.nResult));
        checker.Check();
        // 8192 bytes make at most 8191 entries, so the numbers end by 8449, far short of 32767.
        EXPECT_EQ(checker.m_nResets, 0);
        EXPECT_GE(checker.m_nWidens, 1);
    }
}

TEST(LzwCompressTest, EachCallStartsFromAnEmptyDictionary) {
    const Bytes first = MakeSample(SampleKind::Text, 8192, 11);
    const Bytes second = MakeSample(SampleKind::Text, 8192, 12);
    const CCompressed alone = Compress(second, 10240);
    Compress(first, 10240);
    const CCompressed after = Compress(second, 10240);
    ASSERT_EQ(after.nResult, alone.nResult);
    // Compares the whole buffers, so bytes written past the result must not depend on the earlier
    // call either.
    EXPECT_EQ(after.output, alone.output);
}

}  // namespace
