#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/compressed_stream_reader.h"
#include "image/image_header.h"
#include "image/upgrade_file_type.h"

// What an image file holds and everything found wrong with it.
struct CImageInspection {
    bool bHeaderRead = false;  // the file has a whole header; the fields below it are filled
    ImageHeader header{};
    bool bKnownType = false;
    UpgradeFileType eType = UpgradeFileType::Firmware;
    std::uint64_t nActualBodyLength = 0;
    std::uint16_t nComputedCrc = 0;
    bool bStreamDecoded = false;  // the body was read as a compressed stream
    StreamDecodeStatus eStreamStatus = StreamDecodeStatus::Done;
    CStreamSummary stream;
    std::vector<std::string> vecProblems;  // empty when the image is valid

    bool IsValid() const { return vecProblems.empty(); }
};

// Checks the image at pszImagePath: the header (magic, reserved bytes, type codes, body length,
// CRC) and, for a kind whose body is compressed, the compressed stream. With pszExtractPath, puts
// there the decoded body, or the plain body of the other kinds, through a new file beside it that
// takes its name only when the image is valid; what stood there before is otherwise left as it
// was. A folder, a pipe, a device or the image itself is never replaced. Returns IsValid().
bool InspectImage(const char* pszImagePath, const char* pszExtractPath,
                  CImageInspection* pInspection);
