#pragma once

#include <cstdint>

// The kind of upgrade: it chooses the remote name, whether the body is compressed and the
// header's type codes and label.
enum class UpgradeFileType : std::uint8_t {
    Firmware = 0,
    VoiceCoders = 1,
    H323Stack = 2,
};
