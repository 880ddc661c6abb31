#include "winui/monitors.h"

#include <algorithm>

#include "platform/handles_win.h"
#include "winui/dpi.h"

namespace winui {

namespace {

void ReleaseLibrary(HMODULE module) noexcept { FreeLibrary(module); }
using ModuleHandle = UniqueHandle<HMODULE, &ReleaseLibrary>;

// MDT_EFFECTIVE_DPI of shellscalingapi.h: the scale the user chose for the monitor.
constexpr int kEffectiveDpi = 0;

// The scale of one monitor. GetDpiForMonitor came with Windows 8.1 in shcore.dll; before
// it, every monitor has the system's scale.
int MonitorDpi(HMONITOR monitor) {
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const ModuleHandle shcore(LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    static const auto getDpiForMonitor =
        shcore.Valid() ? reinterpret_cast<GetDpiForMonitorFunction>(
                             reinterpret_cast<void*>(GetProcAddress(shcore.Get(), "GetDpiForMonitor")))
                       : nullptr;
    UINT dpiX = 0, dpiY = 0;
    if (getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY)) && dpiY > 0)
        return static_cast<int>(dpiY);
    return SystemDpi();
}

WindowEdges EdgesOf(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

struct FoundMonitor {
    MonitorArea area;
    bool primary = false;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, RECT*, LPARAM found) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        reinterpret_cast<std::vector<FoundMonitor>*>(found)->push_back(
            {{EdgesOf(info.rcMonitor), EdgesOf(info.rcWork), MonitorDpi(monitor)},
             (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    }
    return TRUE;
}

}  // namespace

std::vector<MonitorArea> DisplayMonitors() {
    std::vector<FoundMonitor> found;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&found));
    // Where two monitors would serve alike, the main one is chosen.
    std::stable_partition(found.begin(), found.end(), [](const FoundMonitor& monitor) { return monitor.primary; });
    std::vector<MonitorArea> monitors;
    for (const FoundMonitor& monitor : found) monitors.push_back(monitor.area);
    return monitors;
}

Bounds BoundsOnScreens(const Bounds& stored) {
    const WindowBounds placed =
        BoundsOnMonitors({stored.left, stored.top, stored.width, stored.height}, DisplayMonitors());
    return {placed.left, placed.top, placed.width, placed.height};
}

}  // namespace winui
