#pragma once

// What a program of this platform sets up before anything else runs: a reader that goes away
// must not end the program in the middle of a transfer, so a write to it fails instead, and the
// failure is noticed like any other.
void PrepareProcess();
