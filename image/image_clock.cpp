#include "image/image_clock.h"

#include <atomic>
#include <mutex>

namespace {

std::time_t ReadSystemClock() {
    return std::time(nullptr);
}

std::atomic<ImageClock> imageClock = ReadSystemClock;

// std::localtime hands every caller the same object, so two images dated at once take turns.
std::mutex localTimeLock;

}  // namespace

void SetImageClock(ImageClock pfnClock) {
    imageClock = pfnClock != nullptr ? pfnClock : ReadSystemClock;
}

std::tm ReadImageClock() {
    const std::time_t nNow = imageClock.load()();
    const std::lock_guard<std::mutex> lock(localTimeLock);
    const std::tm* pDate = std::localtime(&nNow);
    return pDate != nullptr ? *pDate : std::tm{};
}
