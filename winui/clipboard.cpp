#include "winui/clipboard.h"

#include <cstring>

#include "platform/handles_win.h"

namespace winui {

namespace {

// Another program may hold the clipboard open for a moment: try a few times.
bool OpenClipboardSoon(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(20);
    }
    return false;
}

class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboardSoon(owner)) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool Open() const { return open_; }

private:
    bool open_;
};

}  // namespace

bool CopyTextToClipboard(HWND owner, std::wstring_view text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory.Valid()) return false;
    {
        LockedGlobal locked(memory.Get());
        if (!locked.Get()) return false;
        std::memcpy(locked.Get(), text.data(), text.size() * sizeof(wchar_t));
        static_cast<wchar_t*>(locked.Get())[text.size()] = L'\0';
    }
    OpenedClipboard clipboard(owner);
    if (!clipboard.Open() || !EmptyClipboard()) return false;
    if (!SetClipboardData(CF_UNICODETEXT, memory.Get())) return false;
    static_cast<void>(memory.Detach());  // the clipboard owns it now
    return true;
}

}  // namespace winui
