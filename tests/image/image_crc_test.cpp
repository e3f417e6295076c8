/*
 * Pins the CRC of an image body from the table up: single table entries, whole bodies, the
 * register before it is finished, and a body fed in pieces. UpdateCrc carries a register that
 * starts at CRC_INITIAL through the data, and FinishCrc turns it into the stored value. The
 * register can be passed on from piece to piece, but FinishCrc runs once, after the last of them.
 */
#include "image/image_crc.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/image/image_test_data.h"

namespace {

std::uint16_t ImageCrcOf(const Bytes& body) {
    return FinishCrc(UpdateCrc(CRC_INITIAL, body.data(), body.size()));
}

TEST(ImageCrcTest, TableIsTheReflectedCcittTable) {
    const std::pair<int, std::uint16_t> ENTRIES[] = {
        {0, 0x0000}, {1, 0x1189}, {2, 0x2312}, {128, 0x8408}, {255, 0x0F78}};
    for (const auto& [nIndex, nValue] : ENTRIES) {
        EXPECT_EQ(CRC_TABLE[nIndex], nValue) << "entry " << nIndex;
    }
}

TEST(ImageCrcTest, GivesTheWorkedValues) {
    const std::pair<Bytes, std::uint16_t> VALUES[] = {
        {{}, 0x8F8F},
        {BytesOf("abc"), 0x363A},
        {BytesOf("123456789"), 0x7918},
    };
    for (const auto& [body, nCrc] : VALUES) {
        EXPECT_EQ(ImageCrcOf(body), nCrc) << body.size() << " bytes";
    }
}

// The register indexes the table with its high byte and takes the data byte in afterwards.
TEST(ImageCrcTest, RegisterBeforeTheClosingZerosOfAbc) {
    const Bytes abc = BytesOf("abc");
    EXPECT_EQ(UpdateCrc(CRC_INITIAL, abc.data(), abc.size()), 0xE313);
}

TEST(ImageCrcTest, PiecesGiveTheSameCrcAsTheWhole) {
    const Bytes body = MakeSample(SampleKind::Mixed, 20000, 4);
    const std::uint16_t nWhole = ImageCrcOf(body);
    std::mt19937 random(8);
    std::uint16_t nRegister = CRC_INITIAL;
    for (std::size_t nDone = 0; nDone < body.size();) {
        // A piece can be 0 bytes long, since random() % 700 may give 0. That must leave the
        // register as it was, and the loop just draws again.
        const std::size_t nPiece = std::min<std::size_t>(random() % 700, body.size() - nDone);
        nRegister = UpdateCrc(nRegister, body.data() + nDone, nPiece);
        nDone += nPiece;
    }
    EXPECT_EQ(FinishCrc(nRegister), nWhole);
}

}  // namespace
