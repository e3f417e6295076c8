#pragma once

#include <windows.h>

#include <string>

// Saves the whole window, its frame and caption included, as the system painted it, into a PNG
// file at strPath; false when it could not. COM must be initialised on the calling thread.
bool SaveWindowPicture(HWND hWnd, const std::wstring& strPath);
