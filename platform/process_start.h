#pragma once

#include <string>
#include <vector>

// What a program of this platform sets up before anything else runs: a reader that goes away
// must not end the program in the middle of a transfer, so a write to it fails instead, and the
// failure is noticed like any other. Returns the program's arguments in UTF-8, its own name
// first, from main's argc and argv.
std::vector<std::string> PrepareProcess(int argc, char** argv);
