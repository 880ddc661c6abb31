#pragma once
// The monitors as they stand now, for placing a window whose place was kept from before.

#include <vector>

#include "screen/screen_placement.h"
#include "winui/form.h"

namespace winui {

// Every monitor with its work area and its scale, the main one first.
std::vector<MonitorArea> DisplayMonitors();

// The window's bounds on today's monitors for the bounds the settings file kept.
Bounds BoundsOnScreens(const Bounds& stored);

}  // namespace winui
