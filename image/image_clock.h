#pragma once

#include <ctime>

// The clock that dates voice-coder and H.323-stack images. Tests put a fixed clock in its place;
// nullptr restores the real one. The one setting that all preparations share: it may be changed
// while images are made on other threads.
using ImageClock = std::time_t (*)();

void SetImageClock(ImageClock pfnClock);

// The local date and time now, by the clock in force. Safe on several threads at once.
std::tm ReadImageClock();
