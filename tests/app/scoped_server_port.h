#pragma once

#include <cstdint>

// Points the dialogs made while it lives at a TFTP server on another port than 69.
class CScopedServerPort {
public:
    explicit CScopedServerPort(std::uint16_t uPort);
    ~CScopedServerPort();
    CScopedServerPort(const CScopedServerPort&) = delete;
    CScopedServerPort& operator=(const CScopedServerPort&) = delete;
};
