#pragma once

// The code values of a compressed block. Codes 0-255 are literals, the three control codes
// follow, and dictionary entries are numbered from LZW_FIRST_CODE in the order they are made.
inline constexpr int LZW_END_CODE = 256;
inline constexpr int LZW_WIDEN_CODE = 257;
inline constexpr int LZW_RESET_CODE = 258;
inline constexpr int LZW_FIRST_CODE = 259;
inline constexpr int LZW_MAX_CODE = 0x7FFF;

// Width of every code at the start of a block and after a reset; the widest code.
inline constexpr int LZW_MIN_WIDTH = 9;
inline constexpr int LZW_MAX_WIDTH = 15;
// The largest code that LZW_MIN_WIDTH bits hold.
inline constexpr int LZW_MIN_WIDTH_LIMIT = (1 << LZW_MIN_WIDTH) - 1;
