#pragma once

#include <string>

// The programs hold text in UTF-8; the system's wide calls take UTF-16.
// Bytes that are no UTF-8 become U+FFFD: fit for what is shown.
std::wstring WideText(const char* pszText);
// Empty when pszPath is no valid UTF-8: a path must name exactly what it says, or nothing.
std::wstring WidePath(const char* pszPath);
std::string Utf8Text(const wchar_t* pszText);
