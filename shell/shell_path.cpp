#include "shell/shell_path.h"

#include <vector>

#include "platform/long_path.h"

namespace {

// Where the last name that the shell would tidy ends; npos when there is none.
std::size_t EndOfLastTidiedName(std::u16string_view path) {
    std::size_t end = path.size();
    while (end > 0) {
        const std::size_t separator = path.find_last_of(u"\\/", end - 1);
        const std::size_t start = separator == std::u16string_view::npos ? 0 : separator + 1;
        if (HasNameEndingInDotOrBlank(path.substr(start, end - start))) return end;
        if (separator == std::u16string_view::npos) break;
        end = separator;
    }
    return std::u16string_view::npos;
}

}  // namespace

bool ShellTakesAsItIs(std::u16string_view path) {
    return path.size() < kShellPathLimit && !HasNameEndingInDotOrBlank(path);
}

std::optional<std::u16string> ShellPathFor(const std::u16string& path, const ShortFormLookup& shortForm) {
    if (ShellTakesAsItIs(path)) return path;
    // Each cut names a folder or the file whose short form stands for the path up to it;
    // the rest of the path follows as it is. The file's own long name is worth keeping:
    // the application shows it.
    std::vector<std::size_t> cuts;
    const std::size_t tidied = EndOfLastTidiedName(path);
    if (tidied != std::u16string::npos && tidied < path.size()) cuts.push_back(tidied);
    const std::size_t folderEnd = path.find_last_of(u"\\/");
    if (folderEnd != std::u16string::npos && folderEnd > 0 && (cuts.empty() || cuts.back() != folderEnd))
        cuts.push_back(folderEnd);
    cuts.push_back(path.size());
    for (std::size_t cut : cuts) {
        // "C:" alone is the drive's current folder, not its root.
        if (path[cut - 1] == u':') continue;
        std::optional<std::u16string> shortened = shortForm(path.substr(0, cut));
        if (!shortened) continue;
        std::u16string candidate = WithoutExtendedPrefix(*shortened) + path.substr(cut);
        if (ShellTakesAsItIs(candidate)) return candidate;
    }
    return std::nullopt;
}
