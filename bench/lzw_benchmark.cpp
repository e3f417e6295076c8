/*
 * Measures the time LzwCompress takes for one block of BLOCK bytes, on text made of a few words,
 * on zeros and on random bytes. Each benchmark makes its block before CompressBlock starts the
 * timed loop, so that only the compression counts.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "image/compressed_stream.h"
#include "image/lzw_compress.h"

namespace {

constexpr std::size_t BLOCK = STREAM_BLOCK_SIZE;
constexpr std::uint16_t PACKED_CAPACITY = 10240;

std::vector<std::uint8_t> MakeText() {
    static constexpr const char* WORDS[] = {"gateway ", "firmware ", "upgrade ", "voice ",
                                            "coder ",   "block ",    "the ",     "\r\n"};
    // The standard fixes the sequence of mt19937, so one seed gives the same text on every run and
    // timings can be compared.
    std::mt19937 random(1);
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < BLOCK) {
        const std::string strWord = WORDS[random() % std::size(WORDS)];
        bytes.insert(bytes.end(), strWord.begin(), strWord.end());
    }
    // The last word may run past the block; the excess is cut off.
    bytes.resize(BLOCK);
    return bytes;
}

std::vector<std::uint8_t> MakeRandom() {
    std::mt19937 random(2);
    std::vector<std::uint8_t> bytes(BLOCK);
    for (std::uint8_t& nByte : bytes) {
        nByte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

// One table for every block, as a stream keeps it.
void CompressBlock(benchmark::State& state, const std::vector<std::uint8_t>& block) {
    std::vector<std::uint8_t> packed(PACKED_CAPACITY);
    CLzwDictionary dictionary;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LzwCompress(&dictionary, block.data(),
                                             static_cast<std::uint16_t>(block.size()),
                                             packed.data(), PACKED_CAPACITY));
        // Has the compiler take memory as read here, so that it keeps the writes of the packed
        // bytes.
        benchmark::ClobberMemory();
    }
    // Counts the input bytes, not the packed ones, so the rates of the three inputs compare
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}

void BM_LzwCompressText(benchmark::State& state) {
    CompressBlock(state, MakeText());
}
void BM_LzwCompressZeros(benchmark::State& state) {
    CompressBlock(state, std::vector<std::uint8_t>(BLOCK, 0));
}
void BM_LzwCompressRandom(benchmark::State& state) {
    CompressBlock(state, MakeRandom());
}

}  // namespace

BENCHMARK(BM_LzwCompressText);
BENCHMARK(BM_LzwCompressZeros);
BENCHMARK(BM_LzwCompressRandom);
BENCHMARK_MAIN();
