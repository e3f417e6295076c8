/*
 * Converts in two passes: the first measures the text and refuses bytes that are no UTF-8.
 */
#include "platform/win32/wide_path.h"

#include <windows.h>

std::wstring WidePath(const char* pszPath) {
    const int nLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pszPath, -1, nullptr, 0);
    if (nLength <= 0) {
        return {};
    }
    std::wstring strWide(static_cast<std::size_t>(nLength), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pszPath, -1, strWide.data(), nLength);
    // The measured length counts the closing zero: 4 for "abc".
    strWide.resize(static_cast<std::size_t>(nLength) - 1);
    return strWide;
}
