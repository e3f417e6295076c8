#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/scripted_socket_api.h"

// The file bytes that a transfer carried, as the test support reads files, and whether its last
// block was short, which ends a transfer.
struct CCarried {
    std::string strBytes;
    bool bEnded = false;
};

// The bytes that a download accepted, read from its traffic: the payload of each DATA block the
// session acknowledged for the first time, in block order. Traps when an acknowledgement skips a
// block, follows the last block, or answers anything but that block from the server's address.
CCarried AcceptedDownload(const std::vector<CTraffic>& vecTraffic, std::uint32_t uServerAddress);

// The bytes that an upload sent, read from its traffic: its DATA blocks in block order. Traps when
// a block goes out before the one ahead of it, or again with other bytes, or after a short one.
CCarried SentUpload(const std::vector<CTraffic>& vecTraffic);
