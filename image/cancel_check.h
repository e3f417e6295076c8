#pragma once

#include <functional>

// Asked between the blocks of a long piece of work; true stops it. An empty one never does.
using CancelCheck = std::function<bool()>;

inline bool IsCancelled(const CancelCheck& fnCancelled) {
    return fnCancelled && fnCancelled();
}
