#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/fleet_window_dlg.h"
#include "app/fleet_window_start.h"
#include "platform/event_loop.h"
#include "tests/support/fake_tftp_server.h"

// The run that the pictures of the fleet window show, the same on every system: eight scripted
// gateways on 127.0.0.61 to 127.0.0.68 at one port; the quick ones complete, the slow ones answer
// each block late and stand part way, one refuses every request. The picture is taken once each
// of them shows that.

// What the program that takes the picture does next.
enum class PictureStep : std::uint8_t { Wait, Start, Take };

// How often the window is looked at while the run goes on.
inline constexpr std::uint32_t PICTURE_WATCH_MS = 20;

// The gateways, started on loop at one port; none when no port was free at every address.
std::vector<std::unique_ptr<CFakeTftpServer>> StartPictureGateways(IEventLoop& loop);

// Writes the gateways' host list and the firmware into strFolder; the window's start opens them,
// sends to uPort and keeps its settings and history in strFolder too.
CFleetWindowStart WritePictureRun(const std::string& strFolder, std::uint16_t uPort);

// Start once the image is made; the picture once every row shows what its gateway is scripted to
// show.
PictureStep NextPictureStep(const CFleetWindowDlg& window);
