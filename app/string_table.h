#pragma once

// The program's string table: the text of string resource nId in UTF-8, or an empty text when nId
// names none.
const char* LoadStringText(int nId);
