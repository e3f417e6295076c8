#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/event_loop.h"

// Writes down every notification of the sockets it owns; the optional action runs inside each, so
// that a test can unwatch, close or replace sockets at the moment a loop delivers.
struct CSocketLog : ISocketOwner {
    std::vector<std::uint32_t> vecParams;
    std::function<void()> fnAction;
    void OnTftpSocket(std::uint32_t lParam) override {
        vecParams.push_back(lParam);
        if (fnAction) {
            fnAction();
        }
    }
};
