#pragma once

#include <windows.h>

// The settings of the console that the programs change for their output, each changed through
// here: the console's output code page (UTF-8, for their text) and the mode of its screen buffer
// (virtual-terminal processing, for the progress line). Both belong to the console, not to the
// process, so they would outlive the program and garble the accented letters of the next program
// that prints in its OEM code page. How each stood before its first change is noted, and all are
// put back when the program ends: at the end of main, at exit(), and at a Ctrl-C, Ctrl-Break or
// close of the console that no handler of the program's own takes.

// SetConsoleOutputCP, the code page before it noted; false when the console refuses it or there
// is no console.
bool ChangeConsoleCodePage(UINT uCodePage);

// SetConsoleMode on a console's output, its mode before noted; false when it is refused.
bool ChangeConsoleMode(HANDLE hOutput, DWORD dwMode);
