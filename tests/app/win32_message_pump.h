#pragma once

#include <functional>

// Delivers the thread's messages, as a dialog's own loop would, until fnDone() is true or nMaxMs
// have passed; returns fnDone().
bool PumpMessagesUntil(const std::function<bool()>& fnDone, int nMaxMs);
