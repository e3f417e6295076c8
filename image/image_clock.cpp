#include "image/image_clock.h"

namespace {

std::time_t ReadSystemClock() {
    return std::time(nullptr);
}

ImageClock imageClock = ReadSystemClock;

}  // namespace

void SetImageClock(ImageClock pfnClock) {
    imageClock = pfnClock != nullptr ? pfnClock : ReadSystemClock;
}

std::tm ReadImageClock() {
    const std::time_t nNow = imageClock();
    const std::tm* pDate = std::localtime(&nNow);
    return pDate != nullptr ? *pDate : std::tm{};
}
