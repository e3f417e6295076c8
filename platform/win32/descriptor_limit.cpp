#include "platform/descriptor_limit.h"

// Windows keeps no per-process limit of open handles that a program could read or raise: sockets
// and files are kernel handles, bounded by memory alone. There is nothing to tell and nothing to
// set.
std::optional<CDescriptorLimit> DescriptorLimit() {
    return std::nullopt;
}

bool SetDescriptorLimit(std::uint64_t /*uLimit*/) {
    return false;
}
