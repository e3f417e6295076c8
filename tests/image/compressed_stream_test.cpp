/*
 * Tests the block compressor and its decoder through real files in a temporary folder: exact
 * output bytes, round trips, failures of the source and destination, and malformed streams. The
 * cases rest on one layout: each block holds up to 8192 bytes of input behind a two-byte length,
 * high byte first. A positive length counts compressed bytes; a negative one, in two's complement,
 * counts bytes stored as they are, so 0xFFFD announces three stored bytes. Only the last block may
 * stand for fewer than 8192 bytes.
 */
#include "image/compressed_stream.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/compressed_stream_reader.h"
#include "tests/image/image_test_data.h"
#include "tests/image/image_test_files.h"
#include "tests/support/faulty_file_api.h"
#ifndef _WIN32
#include "tests/support/file_size_limit.h"
#endif

namespace {

class CompressedStreamTest : public testing::Test {
protected:
    // Compresses the bytes through files, as the preparation does; the stream, or nothing on -1.
    Bytes CompressBytes(const Bytes& input, int* pnResult = nullptr) {
        WriteBytes(m_dir.File("source"), input);
        const int nResult =
            CompressFile(m_dir.File("source").c_str(), m_dir.File("stream").c_str());
        if (pnResult != nullptr) {
            *pnResult = nResult;
        }
        return ReadBytes(m_dir.File("stream"));
    }

    CTempDir m_dir;
};

// A scratch file that is read back after it is written; the test stops if it cannot be made.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> OpenScratch(const CTempDir& dir,
                                                            const std::string& strName) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pFile(
        std::fopen(dir.File(strName).c_str(), "w+b"), &std::fclose);
    if (pFile == nullptr) {
        throw std::runtime_error("cannot create " + dir.File(strName));
    }
    return pFile;
}

// Reads a stream back through files, as the inspector does. The files are the test's own: the C
// library's tmpfile() can fail on Windows when other processes make theirs at the same moment.
StreamDecodeStatus DecodeBytes(const Bytes& stream, Bytes* pDecoded, CStreamSummary* pSummary,
                               std::size_t nLimit) {
    // Declared first and so destroyed last, after both files in the folder are closed.
    const CTempDir dir;
    const auto pSource = OpenScratch(dir, "source");
    CFile sink;
    if (!sink.Open(dir.File("sink").c_str(), CFile::Mode::CreateNew)) {
        throw std::runtime_error("cannot create " + dir.File("sink"));
    }
    // An empty vector may return a null data(), which fwrite should not be given.
    if (!stream.empty()) {
        std::fwrite(stream.data(), 1, stream.size(), pSource.get());
    }
    // C requires a reposition between writing and reading one FILE; this also puts the decoder at
    // the first byte.
    std::rewind(pSource.get());
    const StreamDecodeStatus eStatus =
        DecodeCompressedStream(pSource.get(), nLimit, &sink, pSummary);
    // The size comes from the sink, so after a failed decode the caller still gets whatever was
    // written before the failure.
    pDecoded->assign(static_cast<std::size_t>(sink.Size()), 0);
    sink.Seek(0);
    if (!pDecoded->empty()) {
        EXPECT_EQ(sink.Read(pDecoded->data(), pDecoded->size()),
                  static_cast<long>(pDecoded->size()));
    }
    return eStatus;
}

// For tests that need no summary: the limit is the whole stream.
StreamDecodeStatus DecodeBytes(const Bytes& stream, Bytes* pDecoded) {
    CStreamSummary summary;
    return DecodeBytes(stream, pDecoded, &summary, stream.size());
}

Bytes Concat(const Bytes& first, const Bytes& second) {
    Bytes bytes = first;
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

struct CStreamVector {
    const char* pszName;
    Bytes input;
    Bytes expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// contents.
void PrintTo(const CStreamVector& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class StreamVectorTest : public testing::TestWithParam<CStreamVector> {
protected:
    CTempDir m_dir;
};

TEST_P(StreamVectorTest, WritesTheWorkedBytes) {
    WriteBytes(m_dir.File("source"), GetParam().input);
    ASSERT_EQ(CompressFile(m_dir.File("source").c_str(), m_dir.File("stream").c_str()), 0);
    EXPECT_EQ(ReadBytes(m_dir.File("stream")), GetParam().expected);
}

// Codes are 9 bits wide here, 256 ends a block and the first new string is 259. ABABABA becomes
// 65, 66, 259 (AB), 261 (ABA) and 256: 45 bits, padded to 6 bytes. In aaaaa the codes 97, 259, 259
// and 256 take 5 bytes, no more than the input, so the compressed form is kept. For abc four codes
// would also take 5 bytes, more than its 3, so it is stored with length -3.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, StreamVectorTest,
    testing::Values(
        CStreamVector{"Empty", {}, {}},
        CStreamVector{
            "ABABABA", BytesOf("ABABABA"), {0x00, 0x06, 0x20, 0x90, 0xA0, 0x70, 0x58, 0x00}},
        CStreamVector{"abc", BytesOf("abc"), {0xFF, 0xFD, 0x61, 0x62, 0x63}},
        CStreamVector{"aaaaa", BytesOf("aaaaa"), {0x00, 0x05, 0x30, 0xC0, 0xE0, 0x70, 0x00}},
        CStreamVector{"OneByte", BytesOf("z"), {0xFF, 0xFF, 'z'}}),
    [](const testing::TestParamInfo<CStreamVector>& info) {
        // GoogleTest appends this to the test's name, so it must be unique and made of letters,
        // digits or underscores.
        return std::string(info.param.pszName);
    });

TEST_F(CompressedStreamTest, CutsBlocksOf8192Bytes) {
    const Bytes zeros = CompressBytes(Bytes(8192, 0));
    // The strings grow by one byte per code: 127 codes cover 1 + 2 + ... + 127 = 8128 zeros, one
    // more the last 64, and 256 ends the block. 129 codes of 9 bits are 1161 bits, or 146 (0x92)
    // bytes, behind the two of the length.
    ASSERT_EQ(zeros.size(), 148U);
    EXPECT_EQ(zeros[0], 0x00);
    EXPECT_EQ(zeros[1], 0x92);

    // Equal halves show that no strings are carried over from one block to the next.
    EXPECT_EQ(CompressBytes(Bytes(16384, 0)), Concat(zeros, zeros));

    const Bytes random = MakeSample(SampleKind::Random, 8193);
    const Bytes stream = CompressBytes(random);
    // Random bytes do not shrink, so both blocks are stored: 0xE000 is -8192, and the one byte
    // left over follows at offset 8194 behind 0xFFFF, which is -1.
    ASSERT_EQ(stream.size(), 2 + 8192 + 2 + 1U);
    EXPECT_EQ(stream[0], 0xE0);
    EXPECT_EQ(stream[1], 0x00);
    EXPECT_TRUE(std::equal(random.begin(), random.end() - 1, stream.begin() + 2));
    EXPECT_EQ(stream[8194], 0xFF);
    EXPECT_EQ(stream[8195], 0xFF);
    EXPECT_EQ(stream[8196], random.back());
}

TEST_F(CompressedStreamTest, RoundTripsVariedData) {
    const SampleKind KINDS[] = {SampleKind::Text, SampleKind::Zeros, SampleKind::Random,
                                SampleKind::Runs, SampleKind::Mixed};
    // The sizes around 8192 cover a block just short of full, exactly full, and one byte into the
    // next.
    const std::size_t SIZES[] = {0, 1, 2, 511, 512, 513, 8191, 8192, 8193, 300000};
    for (SampleKind eKind : KINDS) {
        for (std::size_t nSize : SIZES) {
            const Bytes input = MakeSample(eKind, nSize, 9);
            int nResult = -1;
            const Bytes stream = CompressBytes(input, &nResult);
            ASSERT_EQ(nResult, 0);
            Bytes decoded;
            CStreamSummary summary;
            ASSERT_EQ(DecodeBytes(stream, &decoded, &summary, stream.size()),
                      StreamDecodeStatus::Done)
                << SampleKindName(eKind) << " " << nSize;
            EXPECT_EQ(decoded, input) << SampleKindName(eKind) << " " << nSize;
            // Rounds up: 0 bytes give 0 blocks, 8192 give 1, 8193 give 2 and 300000 give 37.
            EXPECT_EQ(summary.nBlocks, (nSize + 8191) / 8192);
        }
    }
}

TEST_F(CompressedStreamTest, ReplacesAnExistingDestination) {
    // Far longer than the new stream, so old bytes left behind it would show.
    WriteBytes(m_dir.File("stream"), Bytes(20000, 0x55));
    EXPECT_EQ(CompressBytes(BytesOf("abc")), Bytes({0xFF, 0xFD, 0x61, 0x62, 0x63}));
}

TEST_F(CompressedStreamTest, MissingSourceCreatesNothing) {
    EXPECT_EQ(CompressFile(m_dir.File("missing").c_str(), m_dir.File("stream").c_str()), -1);
    // An empty folder also rules out a leftover under some other name.
    EXPECT_TRUE(m_dir.Names().empty());
}

TEST_F(CompressedStreamTest, DestinationThatCannotBeCreatedFails) {
    WriteBytes(m_dir.File("source"), BytesOf("abc"));
    EXPECT_EQ(CompressFile(m_dir.File("source").c_str(), m_dir.File("no/such/dir").c_str()), -1);
}

// POSIX only: a file size limit, /dev/full and symbolic links, which Windows has not (links need
// a privilege there).
#ifndef _WIN32
// A full disk must not leave a truncated stream that looks complete.
TEST_F(CompressedStreamTest, FailedWriteIsReportedAndRemovesTheStream) {
    // Stored random data needs a little over 50000 bytes, so the limit of 20000 is hit partway
    // through the stream.
    WriteBytes(m_dir.File("source"), MakeSample(SampleKind::Random, 50000));
    {
        // The inner scope ends the limit before the rest of the test writes files.
        const CFileSizeLimit limit(20000);
        EXPECT_EQ(CompressFile(m_dir.File("source").c_str(), m_dir.File("stream").c_str()), -1);
    }
    EXPECT_FALSE(PathExists(m_dir.File("stream")));
    // A device is never taken for the stream's file.
    ASSERT_EQ(symlink("/dev/full", m_dir.File("device").c_str()), 0);
    EXPECT_EQ(CompressFile(m_dir.File("source").c_str(), m_dir.File("device").c_str()), -1);

    std::FILE* pSource = std::fopen(m_dir.File("source").c_str(), "rb");
    // CompressFile takes only paths, so the injected disk-full error goes in one level lower,
    // through the CFile that CompressStream writes to.
    CFaultyFileApi files;
    files.nFailWriteNumber = 1;
    files.nError = ENOSPC;
    CFile full(files);
    ASSERT_TRUE(full.Open(m_dir.File("full").c_str(), CFile::Mode::CreateNew));
    EXPECT_EQ(CompressStream(pSource, full), -1);
    std::fclose(pSource);
}

// A link at the stream's name is replaced by the stream, never written through.
TEST_F(CompressedStreamTest, LinkAtTheDestinationIsReplaced) {
    const Bytes source = MakeSample(SampleKind::Mixed, 40000);
    WriteBytes(m_dir.File("source"), source);
    WriteBytes(m_dir.File("victim"), BytesOf("not to be touched"));
    // The target is relative and resolves in the link's own folder. The hard link below is a
    // second name for the same file, so writing through either one would change the victim.
    ASSERT_EQ(symlink("victim", m_dir.File("symlink").c_str()), 0);
    ASSERT_EQ(link(m_dir.File("victim").c_str(), m_dir.File("hardlink").c_str()), 0);
    for (const char* pszName : {"symlink", "hardlink"}) {
        ASSERT_EQ(CompressFile(m_dir.File("source").c_str(), m_dir.File(pszName).c_str()), 0);
        struct stat info {};
        // lstat looks at the name itself; stat would follow a symbolic link left in place and
        // report the victim as a regular file.
        ASSERT_EQ(lstat(m_dir.File(pszName).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << pszName;
        // A count of 1 shows that the stream is a new file, no longer sharing the victim's.
        EXPECT_EQ(info.st_nlink, 1U) << pszName;
    }
    EXPECT_EQ(ReadBytes(m_dir.File("symlink")), ReadBytes(m_dir.File("hardlink")));
    EXPECT_EQ(ReadBytes(m_dir.File("victim")), BytesOf("not to be touched"));
    // The exact list also shows that no helper file stays behind.
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>({"hardlink", "source", "symlink", "victim"}));
}
#endif

TEST_F(CompressedStreamTest, ReadErrorIsReportedAndRemovesTheStream) {
    // The source is the folder itself. On Linux a directory can be opened for reading and fails at
    // the first read, which is how the error arises after a successful open.
    EXPECT_EQ(CompressFile(m_dir.Path().string().c_str(), m_dir.File("stream").c_str()), -1);
    EXPECT_FALSE(PathExists(m_dir.File("stream")));
}

// A hand-made stream and the status it must give; one case is valid and expects Done.
struct CBadStream {
    const char* pszName;
    Bytes stream;
    StreamDecodeStatus eExpected;
};

void PrintTo(const CBadStream& value, std::ostream* pOut) {
    *pOut << value.pszName;
}

class BadStreamTest : public testing::TestWithParam<CBadStream> {};

TEST_P(BadStreamTest, IsReported) {
    Bytes decoded;
    // The second decode runs only when the comparison fails, to put the status into words.
    EXPECT_EQ(DecodeBytes(GetParam().stream, &decoded), GetParam().eExpected)
        << DescribeStreamDecodeStatus(DecodeBytes(GetParam().stream, &decoded));
}

// Puts the tail behind a full stored block (0xE000 is -8192), since a shorter block there would
// itself be an error and hide the one under test.
Bytes FullStoredBlockThen(const Bytes& tail) {
    // Built in one piece: GCC 12 at -O3 takes an insert behind the block for a write out of bounds.
    Bytes stream(2 + 8192 + tail.size(), 'x');
    stream[0] = 0xE0;
    stream[1] = 0x00;
    std::copy(tail.begin(), tail.end(), stream.begin() + 2 + 8192);
    return stream;
}

// The length cases sit one past each limit: 0x2001 is 8193 and 0xDFFF is -8193. The cut ones
// announce more than follows: 6 bytes with 2 present, or 3 stored bytes with 1. The malformed
// block opens with nine set bits, code 511, which no string has at that point.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadStreamTest,
    testing::Values(
        CBadStream{"ZeroLength", {0x00, 0x00}, StreamDecodeStatus::ZeroBlockLength},
        CBadStream{"CompressedTooLong", {0x20, 0x01}, StreamDecodeStatus::BlockTooLong},
        CBadStream{"StoredTooLong", {0xDF, 0xFF}, StreamDecodeStatus::BlockTooLong},
        CBadStream{"HalfALengthField", {0x00}, StreamDecodeStatus::TruncatedBlock},
        CBadStream{
            "CompressedCutShort", {0x00, 0x06, 0x20, 0x90}, StreamDecodeStatus::TruncatedBlock},
        CBadStream{"StoredCutShort", {0xFF, 0xFD, 0x61}, StreamDecodeStatus::TruncatedBlock},
        CBadStream{
            "MalformedBlock", {0x00, 0x02, 0xFF, 0xFF}, StreamDecodeStatus::BadCompressedBlock},
        // The letter a alone as codes 97 and 256: three bytes standing for one.
        CBadStream{"CompressedLongerThanInput",
                   {0x00, 0x03, 0x30, 0xC0, 0x00},
                   StreamDecodeStatus::CompressedTooLong},
        CBadStream{"ShortBlockFirst",
                   {0xFF, 0xFF, 'A', 0xFF, 0xFF, 'B'},
                   StreamDecodeStatus::ShortBlockBeforeLast},
        CBadStream{"ValidThenZero", FullStoredBlockThen({0x00, 0x00}),
                   StreamDecodeStatus::ZeroBlockLength},
        CBadStream{"ValidThenValid", FullStoredBlockThen({0xFF, 0xFF, 'A'}),
                   StreamDecodeStatus::Done}),
    [](const testing::TestParamInfo<CBadStream>& info) { return std::string(info.param.pszName); });

TEST(StreamReaderTest, ReadsNothingBeyondTheGivenLength) {
    // The first block ends at 2 + 8192 = 8194 and the second at 8194 + 2 + 3 = 8199. The final
    // 0xFF lies beyond both limits and would be half a length field if it were read.
    const Bytes stream = FullStoredBlockThen({0xFF, 0xFD, 'a', 'b', 'c', 0xFF});
    Bytes decoded;
    CStreamSummary summary;
    EXPECT_EQ(DecodeBytes(stream, &decoded, &summary, 8194), StreamDecodeStatus::Done);
    EXPECT_EQ(decoded, Bytes(8192, 'x'));
    EXPECT_EQ(DecodeBytes(stream, &decoded, &summary, 8199), StreamDecodeStatus::Done);
    EXPECT_EQ(decoded.size(), 8195U);
    // Each limit cuts inside a block: 1 and 8195 leave half a length field, 8193 and 8198 leave
    // out the last data byte.
    for (std::size_t nLimit : {1, 8193, 8195, 8198}) {
        EXPECT_EQ(DecodeBytes(stream, &decoded, &summary, nLimit),
                  StreamDecodeStatus::TruncatedBlock);
        // The offset is that of the failed block's length field, not of the place where the bytes
        // ran out.
        EXPECT_EQ(summary.nFailedBlockOffset, nLimit < 8194 ? 0U : 8194U);
    }
}

TEST(StreamReaderTest, SurvivesHostileInput) {
    // The fixed seed repeats the same 500 streams on each run, so a failure can be reproduced.
    std::mt19937 random(77);
    for (int nRound = 0; nRound < 500; ++nRound) {
        Bytes stream(random() % 3000);
        for (std::uint8_t& nByte : stream) {
            nByte = static_cast<std::uint8_t>(random());
        }
        // Mostly plausible lengths, so that the blocks themselves get decoded.
        if (stream.size() >= 2 && nRound % 2 == 0) {
            stream[0] = 0x00;
            // Only the low byte is kept, so the block never reaches past the stream: 1000 bytes
            // give 998, or 0x3E6, and a length of 0xE6 = 230. Up to 257 bytes, the block fills the
            // stream exactly.
            stream[1] = static_cast<std::uint8_t>(stream.size() - 2);
        }
        Bytes decoded;
        CStreamSummary summary;
        DecodeBytes(stream, &decoded, &summary, stream.size());
        // No status is expected, only a bounded result: each block costs at least its two length
        // bytes and yields at most 8192, so there are no more than size / 2 of them.
        EXPECT_LE(decoded.size(), 8192U * (stream.size() / 2 + 1));
    }
}

}  // namespace
