/*
 * Checks the image file byte by byte: a 512-byte header followed by the source unchanged. Most
 * image tests go through WriteImage, which writes the source, runs WriteImageFile with the
 * fixture's lead-in and reads the image back, while the failure tests call WriteImageFile directly
 * to choose its paths. The clock is fixed because the date label is part of the header. The label
 * tests at the end check the text for each month and then that an image carries the date of the
 * clock in force.
 */
#include "image/image_writer.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstring>
#include <numeric>
#include <string>

#include "image/date_label.h"
#include "image/firmware_lead_in.h"
#include "tests/image/image_test_clock.h"
#include "tests/image/image_test_data.h"
#include "tests/image/image_test_files.h"

namespace {

class ImageWriterTest : public testing::Test {
protected:
    ImageWriterTest() : m_clock(2000, 10, 20) {}

    // Returns what stands at the image path whatever the outcome, so a caller that has to tell
    // success from failure passes pnResult.
    Bytes WriteImage(const Bytes& source, UpgradeFileType eType, int* pnResult = nullptr) {
        WriteBytes(m_dir.File("source"), source);
        const int nResult = WriteImageFile(m_dir.File("source").c_str(),
                                           m_dir.File("image").c_str(), eType, m_leadIn);
        if (pnResult != nullptr) {
            *pnResult = nResult;
        }
        return ReadBytes(m_dir.File("image"));
    }

    // nLast is included, as in the header offsets the tests quote: 38 and 39 give two bytes. Both
    // must lie inside the vector.
    static Bytes Slice(const Bytes& bytes, std::size_t nFirst, std::size_t nLast) {
        return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(nFirst),
                     bytes.begin() + static_cast<std::ptrdiff_t>(nLast) + 1);
    }

    CFixedImageClock m_clock;
    CTempDir m_dir;
    // Starts as zeros; a test that wants a visible lead-in fills it before calling WriteImage.
    FirmwareLeadIn m_leadIn{};
};

TEST_F(ImageWriterTest, VoiceCoderImageOfAbcHasTheWorkedHeader) {
    // 512 header bytes and the 3 of the body; whatever is not set below must be zero in the image.
    Bytes expected(515, 0);
    const std::string strDate = "Oct. 20, 2000";
    std::copy(strDate.begin(), strDate.end(), expected.begin() + 10);
    // Starts at offset 36: magic AB CD, CRC 36 3A, the body length 3 in four bytes, then the type
    // code 00 14 and its parameters up to offset 55.
    const Bytes FIELDS = {0xAB, 0xCD, 0x36, 0x3A, 0x00, 0x00, 0x00, 0x03, 0x00, 0x14,
                          0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::copy(FIELDS.begin(), FIELDS.end(), expected.begin() + 36);
    expected[512] = 'a';
    expected[513] = 'b';
    expected[514] = 'c';
    int nResult = -1;
    EXPECT_EQ(WriteImage(BytesOf("abc"), UpgradeFileType::VoiceCoders, &nResult), expected);
    EXPECT_EQ(nResult, 0);
}

TEST_F(ImageWriterTest, TypeCodesAndLabelFollowTheKind) {
    // Byte n of the lead-in becomes 0x40 + n, so a part copied to the wrong place shows at once.
    std::iota(m_leadIn.begin(), m_leadIn.end(), std::uint8_t{0x40});
    const Bytes h323 = WriteImage(BytesOf("abc"), UpgradeFileType::H323Stack);
    EXPECT_EQ(Slice(h323, 44, 55), Bytes({0, 0x16, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(h323, 10, 23), BytesOf(std::string("Oct. 20, 2000") + '\0'));
    // Other kinds never carry the lead-in of an earlier firmware.
    EXPECT_EQ(Slice(h323, 0, 9), Bytes(10, 0));

    const Bytes firmware = WriteImage(BytesOf("abc"), UpgradeFileType::Firmware);
    EXPECT_EQ(Slice(firmware, 44, 55),
              Bytes({0, 0x02, 0x16, 0, 0, 0x40, 0x20, 0, 0, 0x40, 0x20, 0x40}));
    // The lead-in is split in the header: its bytes 0 to 7 go to 0 to 7, and its bytes 8 to 31 go
    // to 10 to 33, where other kinds carry the date label. The two bytes after each part stay
    // zero.
    EXPECT_EQ(Slice(firmware, 0, 7), Bytes(m_leadIn.begin(), m_leadIn.begin() + 8));
    EXPECT_EQ(Slice(firmware, 8, 9), Bytes(2, 0));
    EXPECT_EQ(Slice(firmware, 10, 33), Bytes(m_leadIn.begin() + 8, m_leadIn.begin() + 32));
    EXPECT_EQ(Slice(firmware, 34, 35), Bytes(2, 0));
    EXPECT_EQ(Slice(firmware, 56, 511), Bytes(456, 0));
}

TEST_F(ImageWriterTest, BodyIsTheSourceUnchanged) {
    // Covers no body at all, sizes around the header's own 512, and a length that needs two bytes:
    // 5000 is 0x1388, stored as 00 00 13 88.
    for (std::size_t nSize : {0, 1, 511, 512, 1024, 5000}) {
        const Bytes source = MakeSample(SampleKind::Random, nSize);
        const Bytes image = WriteImage(source, UpgradeFileType::H323Stack);
        ASSERT_EQ(image.size(), 512 + nSize);
        EXPECT_EQ(Bytes(image.begin() + 512, image.end()), source);
        EXPECT_EQ(Slice(image, 40, 43),
                  Bytes({0, static_cast<std::uint8_t>(nSize >> 16),
                         static_cast<std::uint8_t>(nSize >> 8), static_cast<std::uint8_t>(nSize)}));
    }
    const Bytes empty = WriteImage({}, UpgradeFileType::VoiceCoders);
    // The CRC of no bytes is 0x8F8F, not 0, so an empty body still needs its CRC computed.
    EXPECT_EQ(Slice(empty, 38, 39), Bytes({0x8F, 0x8F}));
}

TEST_F(ImageWriterTest, ReplacesAnExistingImage) {
    // Longer than the new image of 515 bytes, so any old bytes left at the end would show in the
    // size.
    WriteBytes(m_dir.File("image"), Bytes(3000, 0x77));
    EXPECT_EQ(WriteImage(BytesOf("abc"), UpgradeFileType::VoiceCoders).size(), 515U);
}

TEST_F(ImageWriterTest, MissingSourceLeavesTheImageUntouched) {
    WriteBytes(m_dir.File("image"), BytesOf("keep"));
    // The source has to be opened before the image is created or truncated, otherwise the old
    // content would be lost here and an empty file would appear in the second call.
    EXPECT_EQ(WriteImageFile(m_dir.File("missing").c_str(), m_dir.File("image").c_str(),
                             UpgradeFileType::VoiceCoders),
              -1);
    EXPECT_EQ(ReadBytes(m_dir.File("image")), BytesOf("keep"));
    EXPECT_EQ(WriteImageFile(m_dir.File("missing").c_str(), m_dir.File("other").c_str(),
                             UpgradeFileType::VoiceCoders),
              -1);
    EXPECT_FALSE(PathExists(m_dir.File("other")));
}

TEST_F(ImageWriterTest, FailuresAreReported) {
    WriteBytes(m_dir.File("source"), MakeSample(SampleKind::Text, 20000));
    // An image that cannot be created.
    EXPECT_EQ(WriteImageFile(m_dir.File("source").c_str(), m_dir.Path().string().c_str(),
                             UpgradeFileType::VoiceCoders),
              -1);
    // A source that opens but cannot be read.
    EXPECT_EQ(WriteImageFile(m_dir.Path().string().c_str(), m_dir.File("image").c_str(),
                             UpgradeFileType::VoiceCoders),
              -1);
    // A full disk. POSIX only: Windows has no device that is always full.
#ifndef _WIN32
    ASSERT_EQ(symlink("/dev/full", m_dir.File("full").c_str()), 0);
    // This device can be opened but refuses every write for lack of space. Buffered output may
    // meet the error only at the flush, so success may not be returned before that.
    EXPECT_EQ(WriteImageFile(m_dir.File("source").c_str(), m_dir.File("full").c_str(),
                             UpgradeFileType::Firmware),
              -1);
#endif
}

struct CDateCase {
    int nYear;
    int nMonth;
    int nDay;
    const char* pszLabel;
};

TEST(DateLabelTest, NamesEveryMonth) {
    // The labels are exact: months are partly shortened, Sept. has four letters, Dec has no
    // period, and the day carries no leading zero.
    const CDateCase CASES[] = {
        {2000, 1, 1, "Jan. 1, 2000"},    {2001, 2, 28, "Feb. 28, 2001"},
        {2002, 3, 9, "March 9, 2002"},   {2003, 4, 30, "April 30, 2003"},
        {2004, 5, 15, "May 15, 2004"},   {2005, 6, 6, "June 6, 2005"},
        {2006, 7, 4, "July 4, 2006"},    {2007, 8, 31, "August 31, 2007"},
        {2008, 9, 10, "Sept. 10, 2008"}, {2000, 10, 20, "Oct. 20, 2000"},
        {2010, 11, 11, "Nov. 11, 2010"}, {2000, 12, 5, "Dec 5, 2000"},
    };
    for (const CDateCase& date : CASES) {
        std::tm tm{};
        tm.tm_year = date.nYear - 1900;
        tm.tm_mon = date.nMonth - 1;
        tm.tm_mday = date.nDay;
        char szLabel[24];
        FormatDateLabel(tm, szLabel, sizeof szLabel);
        EXPECT_STREQ(szLabel, date.pszLabel);
        // The longest label here, August 31, 2007, has 15 characters.
        EXPECT_LE(std::strlen(szLabel), DATE_LABEL_MAX_LENGTH);
    }
}

TEST(DateLabelTest, ImageIsDatedByTheClockInForce) {
    CTempDir dir;
    WriteBytes(dir.File("source"), BytesOf("x"));
    // Must exist before the image is written, because the label is taken from the clock during
    // that call.
    const CFixedImageClock december(2000, 12, 5);
    ASSERT_EQ(WriteImageFile(dir.File("source").c_str(), dir.File("image").c_str(),
                             UpgradeFileType::VoiceCoders),
              0);
    const Bytes image = ReadBytes(dir.File("image"));
    // The label has 11 characters and with its closing zero fills offsets 10 to 21; the end
    // iterator, unlike in Slice, is not included.
    EXPECT_EQ(Bytes(image.begin() + 10, image.begin() + 22),
              BytesOf(std::string("Dec 5, 2000") + '\0'));
}

}  // namespace
