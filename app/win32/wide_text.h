#pragma once

#include <string>

// The programs hold text in UTF-8; the system's wide calls take UTF-16.
std::wstring WideText(const char* pszText);
std::string Utf8Text(const wchar_t* pszText);
