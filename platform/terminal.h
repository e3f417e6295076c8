#pragma once

#include <cstdio>

// true when pStream writes to a terminal, where an operator reads as the program writes.
bool IsTerminal(std::FILE* pStream);

// true when both streams write to one and the same terminal.
bool ShareTerminal(std::FILE* pFirst, std::FILE* pSecond);
