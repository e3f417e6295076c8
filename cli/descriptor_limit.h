#pragma once

#include <cstddef>

// What the limit of open descriptors leaves for a fleet's transfers.
struct CTransfersAtOnce {
    std::size_t uAllowed = 0;       // at most the number wanted, at least 1
    unsigned long long uLimit = 0;  // the process's limit of open descriptors
};

// How many of uWanted transfers at once the process can hold, each with a socket and a file,
// beside the descriptors of its own (standard streams, the pipes of the loop, name lookups). The
// soft limit is raised first, as far as uWanted needs and the hard limit lets it.
CTransfersAtOnce TransfersAtOnce(std::size_t uWanted);
