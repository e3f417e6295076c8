/*
 * Reads and sets the process's soft limit on open descriptors.
 */
#include "platform/descriptor_limit.h"

#include <sys/resource.h>

std::optional<CDescriptorLimit> DescriptorLimit() {
    rlimit limit{};
    // An unlimited soft limit gives nothing, just as a failed call does.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    return CDescriptorLimit{limit.rlim_cur, limit.rlim_max};
}

bool SetDescriptorLimit(std::uint64_t uLimit) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return false;
    }
    // The hard limit just read goes back unchanged; a uLimit above it makes setrlimit fail.
    limit.rlim_cur = uLimit;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}
