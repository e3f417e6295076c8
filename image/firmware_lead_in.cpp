/*
 * Reads a file's first bytes into a zeroed array: a short file leaves the rest zero, while a read
 * error wipes what had arrived.
 */
#include "image/firmware_lead_in.h"

#include <cstdio>

#include "platform/read_stream.h"

FirmwareLeadIn ReadFirmwareLeadIn(const char* pszPath) {
    FirmwareLeadIn leadIn{};
    std::FILE* pFile = OpenReadStream(pszPath);
    if (pFile == nullptr) {
        return leadIn;
    }
    const std::size_t uRead = std::fread(leadIn.data(), 1, leadIn.size(), pFile);
    if (uRead < leadIn.size() && std::ferror(pFile) != 0) {
        leadIn.fill(0);
    }
    std::fclose(pFile);
    return leadIn;
}
