#include "shell/file_drag_win.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/cp932_convert_win.h"
#include "platform/long_path.h"
#include "shell/file_drag_data_win.h"

namespace {

// A file whose names the shell would tidy, and the form that reaches it; none when the
// shell cannot be handed its own name.
struct LookedUp {
    std::size_t index;
    std::optional<std::wstring> dropPath;
};

// Shared by the window's thread and the thread that names the files; the last of the two
// to let go frees it, so a thread still held by a server owns all it touches.
struct NamingWork {
    NamingWork(std::vector<std::wstring> filePaths, ShellCalls shellCalls)
        : paths(std::move(filePaths)), calls(std::move(shellCalls)) {}

    const std::vector<std::wstring> paths;
    const ShellCalls calls;
    std::atomic<bool> abandoned{false};

    std::mutex mutex;
    std::condition_variable changed;
    // Set once every file whose names the shell would tidy has been looked up.
    std::optional<std::vector<LookedUp>> lookedUp;
    // The shell's item list of the files kept, in their order.
    std::optional<GlobalMemory> itemList;
    bool finished = false;
};

// Only a path with a name that the shell would tidy needs a look-up: every other goes to
// the file list whole, as long as it may be, since that list has no limit of length.
std::vector<LookedUp> LookUpTidiedNames(NamingWork& work) {
    std::vector<LookedUp> lookedUp;
    for (std::size_t i = 0; i < work.paths.size() && !work.abandoned; ++i)
        if (HasNameEndingInDotOrBlank(AsU16(work.paths[i]))) lookedUp.push_back({i, ShellPath(work.paths[i], work.calls)});
    return lookedUp;
}

std::vector<LookedUp> TidiedNamesLeftOut(const std::vector<std::wstring>& paths) {
    std::vector<LookedUp> leftOut;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (HasNameEndingInDotOrBlank(AsU16(paths[i]))) leftOut.push_back({i, std::nullopt});
    return leftOut;
}

std::optional<GlobalMemory> ItemListOf(NamingWork& work, const std::vector<LookedUp>& lookedUp) {
    std::vector<ItemIdList> items;
    auto next = lookedUp.begin();
    for (std::size_t i = 0; i < work.paths.size(); ++i) {
        if (work.abandoned) return std::nullopt;
        std::optional<std::wstring> shellPath;
        if (next != lookedUp.end() && next->index == i) {
            shellPath = next->dropPath;
            ++next;
            if (!shellPath) continue;  // left out
        } else {
            shellPath = ShellPath(work.paths[i], work.calls);  // a long path in its short form
        }
        if (!shellPath) return std::nullopt;
        items.push_back(work.calls.itemIdList(*shellPath));
        if (!items.back()) return std::nullopt;
    }
    return ShellItemList(items);
}

void NameFiles(const std::shared_ptr<NamingWork>& work) {
    const ShellApartment apartment;
    const std::vector<LookedUp> lookedUp = LookUpTidiedNames(*work);
    {
        std::lock_guard lock(work->mutex);
        if (!work->abandoned) work->lookedUp = lookedUp;
    }
    work->changed.notify_all();
    std::optional<GlobalMemory> itemList = ItemListOf(*work, lookedUp);
    {
        std::lock_guard lock(work->mutex);
        work->itemList = std::move(itemList);
        work->finished = true;
    }
    work->changed.notify_all();
}

}  // namespace

FileDrag PrepareFileDrag(std::vector<std::wstring> paths, ShellCalls calls, std::chrono::milliseconds wait) {
    auto work = std::make_shared<NamingWork>(std::move(paths), std::move(calls));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    try {
        std::thread(NameFiles, work).detach();
    } catch (const std::system_error&) {
        // No thread: the drag goes once its time is up, with the files that need no look-up.
    }
    std::optional<std::vector<LookedUp>> lookedUp;
    std::optional<GlobalMemory> itemList;
    {
        std::unique_lock lock(work->mutex);
        work->changed.wait_until(lock, deadline, [&] { return work->finished; });
        lookedUp = std::move(work->lookedUp);
        if (work->finished) itemList = std::move(work->itemList);
        work->abandoned = true;
    }
    FileDrag drag;
    drag.withShellItemList = itemList.has_value();
    // Those not looked up in time are left out as well: nobody knows yet which file the
    // shell would reach by their names.
    if (!lookedUp) lookedUp = TidiedNamesLeftOut(work->paths);
    if (lookedUp->empty()) {
        drag.data = MakeFileDragData(work->paths, std::move(itemList));
        return drag;
    }
    std::vector<std::wstring> kept;
    auto next = lookedUp->begin();
    for (std::size_t i = 0; i < work->paths.size(); ++i) {
        if (next == lookedUp->end() || next->index != i) {
            kept.push_back(work->paths[i]);
            continue;
        }
        if (next->dropPath)
            kept.push_back(std::move(*next->dropPath));
        else
            drag.leftOut.push_back(work->paths[i]);
        ++next;
    }
    if (!kept.empty()) drag.data = MakeFileDragData(kept, std::move(itemList));
    return drag;
}
