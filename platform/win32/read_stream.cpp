#include "platform/read_stream.h"

#include <cerrno>
#include <string>

#include "platform/win32/wide_text.h"

// The narrow fopen reads the path in the ANSI code page, which holds few of the letters a UTF-8
// path may have.
std::FILE* OpenReadStream(const char* pszPath) {
    const std::wstring strPath = WidePath(pszPath);
    if (strPath.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    return ::_wfopen(strPath.c_str(), L"rb");
}
