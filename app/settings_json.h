#pragma once

#include <string>
#include <string_view>

#include "app/fleet_settings.h"

// The settings file's text: a JSON object that names its format ("format") and the version of it
// ("version"), so that a file of another program or of a later version is never taken for one
// this program understands.
std::string SettingsJsonText(const CFleetSettings& settings);

// The settings that strText holds: a field that is absent keeps its default, and a field that
// this version does not know is ignored, as a person editing the file may have added it; it is
// gone once the settings are saved again. Empty when the text was read, else what makes it
// unusable, with settings left as they were.
std::string ReadSettingsJson(std::string_view strText, CFleetSettings& settings);
