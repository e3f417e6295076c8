/*
 * The path goes to fopen byte for byte, with no conversion.
 */
#include "platform/read_stream.h"

std::FILE* OpenReadStream(const char* pszPath) {
    return std::fopen(pszPath, "rb");
}
