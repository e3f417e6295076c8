#pragma once

// What the front ends report, in the engine's style, when their own check refuses a transfer
// before it starts.
inline constexpr const char* FILE_NOT_FOUND_TEXT = "File not found\r\n";
inline constexpr const char* NO_TARGET_DIRECTORY_TEXT = "Target directory does not exist.\r\n";
