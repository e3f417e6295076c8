#pragma once

#include <cstdint>
#include <optional>

// The process's limit of open descriptors (files and sockets): what holds now, and the most that
// it may be raised to.
struct CDescriptorLimit {
    std::uint64_t uCurrent = 0;
    std::uint64_t uMost = 0;
};

// Nothing when the system sets no limit, or cannot tell it.
std::optional<CDescriptorLimit> DescriptorLimit();

// Sets the limit that holds now, at most CDescriptorLimit::uMost; false when the system refuses.
bool SetDescriptorLimit(std::uint64_t uLimit);
