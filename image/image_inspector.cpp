/*
 * Checks one image file and records what it finds in the caller's CImageInspection. Run reads the
 * header, reads the body once for its length and CRC, compares the two, then goes over the body a
 * second time to decode or copy it. Findings gather through Problem, and a wrong header field does
 * not stop the run, so one inspection can report several. The same list decides the extraction:
 * the new file takes its name only while the list is empty.
 */
#include "image/image_inspector.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "image/file_kind.h"
#include "image/image_crc.h"
#include "image/upgrade_kinds.h"
#include "platform/file_checks.h"
#include "platform/printf_format.h"
#include "platform/read_stream.h"
#include "platform/replacing_file.h"

namespace {

constexpr std::size_t INSPECT_BUFFER_SIZE = 4096;

// Serves a single inspection. It owns the image stream but only borrows both paths and the result,
// which must outlive it.
class CImageInspector {
public:
    CImageInspector(const char* pszExtractPath, CImageInspection* pInspection)
        : m_pszExtractPath(pszExtractPath), m_pInspection(pInspection) {}

    ~CImageInspector() {
        if (m_pImage != nullptr) {
            std::fclose(m_pImage);
        }
    }

    // A copy would hold the same stream, and both destructors would close it.
    CImageInspector(const CImageInspector&) = delete;
    CImageInspector& operator=(const CImageInspector&) = delete;

    void Run(const char* pszImagePath) {
        m_pszImagePath = pszImagePath;
        // The kind is looked at before the open, because opening a pipe can block until a writer
        // appears.
        const PathKind eKind = KindOfPath(pszImagePath);
        if (eKind == PathKind::Directory || eKind == PathKind::Other) {
            Problem("cannot open %s: %s", pszImagePath, DescribeUnopenableKind(eKind));
            return;
        }
        m_pImage = OpenReadStream(pszImagePath);
        if (m_pImage == nullptr) {
            Problem("cannot open %s: %s", pszImagePath, std::strerror(errno));
            return;
        }
        // Only a short header or a failed read ends the run here; wrong header values are recorded
        // and the checks go on.
        if (!ReadHeader() || !ReadBody()) {
            return;
        }
        CheckHeaderAgainstBody();
        // Without an extract path the content is still checked, with no sink to write to.
        if (m_pszExtractPath == nullptr) {
            CheckContent(nullptr);
            return;
        }
        Extract();
    }

private:
    // The format is argument 2 because the implicit this counts as argument 1. Text beyond 255
    // characters is cut off, so a long path can shorten a message.
    VOIP_PRINTF_FORMAT(2, 3) void Problem(const char* pszFormat, ...) {
        char szText[256];
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(szText, sizeof szText, pszFormat, args);
        va_end(args);
        m_pInspection->vecProblems.emplace_back(szText);
    }

    bool ReadHeader() {
        std::uint8_t bytes[IMAGE_HEADER_SIZE];
        const std::size_t nRead = std::fread(bytes, 1, IMAGE_HEADER_SIZE, m_pImage);
        if (nRead != IMAGE_HEADER_SIZE) {
            Problem("the file has %zu bytes, fewer than the %zu of a header", nRead,
                    IMAGE_HEADER_SIZE);
            return false;
        }
        m_pInspection->bHeaderRead = true;
        ImageHeader& header = m_pInspection->header;
        // The fields are filled even when this fails, so the magic and type checks below still
        // have values to work on.
        if (!DecodeImageHeader(bytes, &header)) {
            Problem("reserved header bytes are not zero");
        }
        if (header.magic != IMAGE_MAGIC) {
            Problem("the magic number is 0x%04X, not 0x%04X", header.magic, IMAGE_MAGIC);
        }
        CheckTypeCodes(header);
        return true;
    }

    // The type code alone picks the kind. Wrong parameters are reported but leave m_pKind set, so
    // CheckContent still knows how to treat the body.
    void CheckTypeCodes(const ImageHeader& header) {
        m_pKind = FindUpgradeKindByTypeCode(header.typeCode);
        m_pInspection->bKnownType = m_pKind != nullptr;
        if (m_pKind == nullptr) {
            Problem("the type code 0x%08X names no kind of image", header.typeCode);
            return;
        }
        m_pInspection->eType = m_pKind->eType;
        const CImageTypeCodes& codes = m_pKind->codes;
        if (header.typeParam1 != codes.nTypeParam1 || header.typeParam2 != codes.nTypeParam2) {
            Problem("the type parameters 0x%08X 0x%08X do not belong to type code 0x%08X",
                    header.typeParam1, header.typeParam2, header.typeCode);
        }
    }

    // Starts where ReadHeader left the stream, right behind the header, and takes everything up to
    // the end of the file as the body, whatever length the header gives.
    bool ReadBody() {
        std::uint8_t buffer[INSPECT_BUFFER_SIZE];
        std::uint16_t nCrc = CRC_INITIAL;
        std::size_t nRead = 0;
        while ((nRead = std::fread(buffer, 1, sizeof buffer, m_pImage)) > 0) {
            nCrc = UpdateCrc(nCrc, buffer, nRead);
            m_pInspection->nActualBodyLength += nRead;
        }
        // fread returns 0 both at the end of the file and on an error; only ferror tells them
        // apart.
        if (std::ferror(m_pImage) != 0) {
            Problem("the body could not be read");
            return false;
        }
        m_pInspection->nComputedCrc = FinishCrc(nCrc);
        return true;
    }

    void CheckHeaderAgainstBody() {
        const ImageHeader& header = m_pInspection->header;
        // The 32-bit header length is widened for the comparison, so a body of 4294967301 bytes
        // does not pass for one of 5.
        if (header.bodyLength != m_pInspection->nActualBodyLength) {
            Problem("the header gives a body of %u bytes, the file holds %llu", header.bodyLength,
                    static_cast<unsigned long long>(m_pInspection->nActualBodyLength));
        }
        if (header.crc != m_pInspection->nComputedCrc) {
            Problem("the header gives the CRC 0x%04X, the body has 0x%04X", header.crc,
                    m_pInspection->nComputedCrc);
        }
    }

    // Decodes a compressed body, or copies a plain one, into pSink when there is one.
    void CheckContent(CFile* pSink) {
        // ReadBody left the stream at its end, so it is set back to the first body byte. With no
        // known kind there is no way to read the body, and CheckTypeCodes has already reported
        // that.
        if (m_pKind == nullptr || std::fseek(m_pImage, IMAGE_HEADER_SIZE, SEEK_SET) != 0) {
            return;
        }
        if (m_pKind->bCompressed) {
            DecodeCompressedBody(pSink);
        } else if (pSink != nullptr) {
            CopyBody(pSink);
        }
    }

    void DecodeCompressedBody(CFile* pSink) {
        m_pInspection->bStreamDecoded = true;
        // The decoder is given the measured body length rather than the header's, so a wrong
        // length field does not change what is decoded.
        m_pInspection->eStreamStatus = DecodeCompressedStream(
            m_pImage, m_pInspection->nActualBodyLength, pSink, &m_pInspection->stream);
        // Only this status comes with a reason from the block decoder, so only its message adds
        // the block status.
        if (m_pInspection->eStreamStatus == StreamDecodeStatus::BadCompressedBlock) {
            Problem("compressed body: %s at body offset %llu: %s",
                    DescribeStreamDecodeStatus(m_pInspection->eStreamStatus),
                    static_cast<unsigned long long>(m_pInspection->stream.nFailedBlockOffset),
                    DescribeLzwDecodeStatus(m_pInspection->stream.eBlockStatus));
        } else if (m_pInspection->eStreamStatus != StreamDecodeStatus::Done) {
            Problem("compressed body: %s at body offset %llu",
                    DescribeStreamDecodeStatus(m_pInspection->eStreamStatus),
                    static_cast<unsigned long long>(m_pInspection->stream.nFailedBlockOffset));
        }
    }

    void CopyBody(CFile* pSink) {
        std::uint8_t buffer[INSPECT_BUFFER_SIZE];
        std::size_t nRead = 0;
        while ((nRead = std::fread(buffer, 1, sizeof buffer, m_pImage)) > 0) {
            // The first failed write ends the copy, and the recorded problem keeps Extract from
            // committing the partial file.
            if (!pSink->Write(buffer, nRead)) {
                Problem("cannot write %s", m_pszExtractPath);
                return;
            }
        }
    }

    // The body goes to a new file beside OUT, which takes OUT's name only once the whole image has
    // proved valid: whatever stood at OUT before stays until then, and for good when the image
    // is not valid.
    void Extract() {
        // Asked before Create, so that a refused path gets no new file. A refusal still lets the
        // content be checked without a sink, which keeps the report complete.
        const char* pszRefusal = ExtractRefusal();
        CReplacingFile sink(m_pszExtractPath);
        if (pszRefusal == nullptr && !sink.Create()) {
            pszRefusal = sink.File().ErrorText();
        }
        if (pszRefusal != nullptr) {
            Problem("cannot create %s: %s", m_pszExtractPath, pszRefusal);
            CheckContent(nullptr);
            return;
        }
        CheckContent(&sink.File());
        // Closing comes before the verdict, since buffered data may fail to reach the file only at
        // this point; that failure then counts in IsValid and blocks the commit.
        if (!sink.Close()) {
            Problem("cannot write %s", m_pszExtractPath);
        }
        if (m_pInspection->IsValid() && !sink.Commit()) {
            Problem("cannot create %s: %s", m_pszExtractPath, std::strerror(errno));
        }
    }

    // Only what any file of the programs may replace is, and never the image itself under any of
    // its names.
    const char* ExtractRefusal() const {
        const char* pszRefusal = ReplacementRefusal(m_pszExtractPath);
        if (pszRefusal == nullptr && IsSameFile(m_pszImagePath, m_pszExtractPath)) {
            return "it is the image itself";
        }
        return pszRefusal;
    }

    const char* m_pszExtractPath;
    const char* m_pszImagePath = nullptr;
    // Null while the type code is unknown; set during ReadHeader, before CheckContent relies on
    // it.
    const CUpgradeKind* m_pKind = nullptr;
    CImageInspection* m_pInspection;
    std::FILE* m_pImage = nullptr;
};

}  // namespace

// The result is reset first because Run only adds to it: a reused inspection would otherwise keep
// old problems and go on counting from the old body length.
bool InspectImage(const char* pszImagePath, const char* pszExtractPath,
                  CImageInspection* pInspection) {
    *pInspection = CImageInspection{};
    CImageInspector inspector(pszExtractPath, pInspection);
    inspector.Run(pszImagePath);
    return pInspection->IsValid();
}
