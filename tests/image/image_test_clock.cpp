/*
 * Installs a function that returns one file-wide time; objects that overlap share it, so the later
 * date wins and the first destructor ends both.
 */
#include "tests/image/image_test_clock.h"

namespace {

std::time_t fixedTime = 0;

std::time_t ReadFixedTime() {
    return fixedTime;
}

}  // namespace

CFixedImageClock::CFixedImageClock(int nYear, int nMonth, int nDay) {
    std::tm date{};
    date.tm_year = nYear - 1900;
    date.tm_mon = nMonth - 1;
    date.tm_mday = nDay;
    // Noon stays on the same date even if mktime moves the hour for daylight saving.
    date.tm_hour = 12;
    date.tm_isdst = -1;
    fixedTime = std::mktime(&date);
    SetImageClock(ReadFixedTime);
}

CFixedImageClock::~CFixedImageClock() {
    SetImageClock(nullptr);
}
