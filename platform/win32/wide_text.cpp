/*
 * Converts between UTF-8 and UTF-16 by asking the system for the length first and then filling a
 * string of that size. A text that fails to convert and an empty one both come back empty.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace {

std::wstring ToWide(const char* pszText, DWORD dwFlags) {
    const int nLength = MultiByteToWideChar(CP_UTF8, dwFlags, pszText, -1, nullptr, 0);
    // With -1 as the input length the count includes the closing zero: 0 is a failure, 1 an empty
    // text, 3 is "ab".
    if (nLength <= 1) {
        return {};
    }
    std::wstring strWide(static_cast<std::size_t>(nLength), L'\0');
    MultiByteToWideChar(CP_UTF8, dwFlags, pszText, -1, strWide.data(), nLength);
    strWide.pop_back();
    return strWide;
}

}  // namespace

std::wstring WideText(const char* pszText) {
    return ToWide(pszText, 0);
}

std::wstring WidePath(const char* pszPath) {
    return ToWide(pszPath, MB_ERR_INVALID_CHARS);
}

std::string Utf8Text(const wchar_t* pszText) {
    const int nLength = WideCharToMultiByte(CP_UTF8, 0, pszText, -1, nullptr, 0, nullptr, nullptr);
    if (nLength <= 1) {
        return {};
    }
    std::string strText(static_cast<std::size_t>(nLength), '\0');
    WideCharToMultiByte(CP_UTF8, 0, pszText, -1, strText.data(), nLength, nullptr, nullptr);
    strText.pop_back();
    return strText;
}
