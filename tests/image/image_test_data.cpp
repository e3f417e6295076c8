/*
 * Makes test bytes from a seeded generator. MakeSample starts the generator and hands it to the
 * text or run maker, while a mixed sample calls MakeSample again for each of its pieces. The text,
 * run and mixed makers append until they reach the size and then cut the surplus, so any size
 * works, 0 included, and the last word or run may be incomplete.
 */
#include "tests/image/image_test_data.h"

#include <random>
#include <string>

namespace {

constexpr const char* WORDS[] = {
    "gateway ", "firmware ", "upgrade ", "voice ", "coder ", "stack ", "image ",
    "header ",  "block ",    "the ",     "and ",   "of ",    "\r\n",   "H.323 ",
};

Bytes MakeText(std::size_t nSize, std::mt19937& random) {
    Bytes bytes;
    while (bytes.size() < nSize) {
        const std::string strWord = WORDS[random() % std::size(WORDS)];
        bytes.insert(bytes.end(), strWord.begin(), strWord.end());
    }
    bytes.resize(nSize);
    return bytes;
}

Bytes MakeRuns(std::size_t nSize, std::mt19937& random) {
    Bytes bytes;
    while (bytes.size() < nSize) {
        // Runs are 1 to 300 bytes long; neighbours that draw the same value merge into a longer
        // one.
        const std::size_t nLength = 1 + random() % 300;
        bytes.insert(bytes.end(), nLength, static_cast<std::uint8_t>(random()));
    }
    bytes.resize(nSize);
    return bytes;
}

Bytes MakeMixed(std::size_t nSize, std::uint32_t nSeed) {
    constexpr std::size_t PIECE = 3000;
    constexpr SampleKind KINDS[] = {SampleKind::Text, SampleKind::Zeros, SampleKind::Random,
                                    SampleKind::Runs};
    Bytes bytes;
    for (std::size_t nPiece = 0; bytes.size() < nSize; ++nPiece) {
        // Each piece gets the next seed, or pieces of one kind would repeat. For 20000 bytes and
        // seed 5 there are seven pieces with seeds 5 to 11, and the last, of random bytes, is cut
        // to 2000.
        const Bytes piece = MakeSample(KINDS[nPiece % std::size(KINDS)], PIECE,
                                       nSeed + static_cast<std::uint32_t>(nPiece));
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    bytes.resize(nSize);
    return bytes;
}

}  // namespace

const char* SampleKindName(SampleKind eKind) {
    switch (eKind) {
        case SampleKind::Text:
            return "Text";
        case SampleKind::Zeros:
            return "Zeros";
        case SampleKind::Random:
            return "Random";
        case SampleKind::Runs:
            return "Runs";
        case SampleKind::Mixed:
            return "Mixed";
    }
    return "Unknown";
}

// nAlphabet must be at least 1, because a remainder by 0 is undefined; 256 gives every byte value.
Bytes MakeRandomOver(std::size_t nAlphabet, std::size_t nSize, std::uint32_t nSeed) {
    std::mt19937 random(nSeed);
    Bytes bytes(nSize);
    for (std::uint8_t& nByte : bytes) {
        nByte = static_cast<std::uint8_t>(random() % nAlphabet);
    }
    return bytes;
}

Bytes MakeSample(SampleKind eKind, std::size_t nSize, std::uint32_t nSeed) {
    std::mt19937 random(nSeed);
    switch (eKind) {
        case SampleKind::Text:
            return MakeText(nSize, random);
        case SampleKind::Zeros:
            return Bytes(nSize, 0);
        case SampleKind::Random:
            return MakeRandomOver(256, nSize, nSeed);
        case SampleKind::Runs:
            return MakeRuns(nSize, random);
        case SampleKind::Mixed:
            return MakeMixed(nSize, nSeed);
    }
    return {};
}
