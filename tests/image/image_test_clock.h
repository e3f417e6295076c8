#pragma once

#include <ctime>

#include "image/image_clock.h"

// Puts a fixed local date in place of the image clock for the life of the object.
class CFixedImageClock {
public:
    CFixedImageClock(int nYear, int nMonth, int nDay);
    ~CFixedImageClock();
    CFixedImageClock(const CFixedImageClock&) = delete;
    CFixedImageClock& operator=(const CFixedImageClock&) = delete;
};
