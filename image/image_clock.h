#pragma once

#include <ctime>

// The clock that dates voice-coder and H.323-stack images. Tests put a fixed clock in its place;
// nullptr restores the real one.
using ImageClock = std::time_t (*)();

void SetImageClock(ImageClock pfnClock);

// The local date and time now, by the clock in force.
std::tm ReadImageClock();
