#pragma once

#include <functional>

#include "platform/event_loop.h"

// Counts the notifications of the sockets it owns; the optional action runs inside each, so that a
// test can unwatch, close or replace sockets at the moment a loop delivers.
struct CSocketLog : ISocketOwner {
    int nReadable = 0;
    std::function<void()> fnAction;
    void OnSocketReadable() override {
        ++nReadable;
        if (fnAction) {
            fnAction();
        }
    }
};
