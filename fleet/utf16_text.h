#pragma once

#include <string>
#include <string_view>

// The text of a file in UTF-8, whichever of the encodings that Windows' own tools write it is
// in: PowerShell 5's ">" and Out-File, and Notepad's "Unicode", write UTF-16 with a byte-order
// mark (FF FE little-endian, FE FF big-endian). Such bytes are decoded, without their mark; any
// other bytes are taken for UTF-8 and given as they are. False, with "line N: " and the problem
// in *pstrError, for UTF-16 that holds a surrogate without its pair or ends in half a character.
bool TextInUtf8(std::string_view strBytes, std::string* pstrText, std::string* pstrError);
