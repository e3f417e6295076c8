#pragma once

#include <string>

// The programs hold paths in UTF-8; the system's wide calls take UTF-16. Empty when pszPath is no
// valid UTF-8.
std::wstring WidePath(const char* pszPath);
