#include "results/whole_line.h"

#include <algorithm>

#include "results/result_line.h"
#include "text/cp932.h"

namespace {

using whole_fold::Restored;

// Where each name of a path ends (at its separator, or at the path's end): the line's path
// may hold "/" where the box had it, and its 5C bytes that trail a lead byte are not "\".
void FindNameEnds(std::string_view path, std::vector<std::size_t>& ends) {
    ends.clear();
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == '/') ends.push_back(i);
        if (cp932::IsLeadByte(static_cast<unsigned char>(path[i]))) ++i;
    }
    ends.push_back(path.size());
}

void FindNameEnds(std::u16string_view path, std::vector<std::size_t>& ends) {
    ends.clear();
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == u'\\' || path[i] == u'/') ends.push_back(i);
    ends.push_back(path.size());
}

// The name that ends at ends[k], k counted from the last.
template <typename Text>
Text NameFromTheEnd(Text path, const std::vector<std::size_t>& ends, std::size_t k) {
    const std::size_t end = ends[ends.size() - 1 - k];
    const std::size_t start = k + 1 < ends.size() ? ends[ends.size() - 2 - k] + 1 : 0;
    return path.substr(start, end - start);
}

// Gives back the path's names from its last one as far as they pair with the real path's.
void RestorePathFromItsEnd(std::string_view shown, std::u16string_view real, std::size_t offset, WholeLine& line) {
    FindNameEnds(shown, line.shownEnds);
    FindNameEnds(real, line.realEnds);
    const std::size_t names = std::min(line.shownEnds.size(), line.realEnds.size());
    for (std::size_t k = 0; k < names; ++k) {
        const std::string_view name = NameFromTheEnd(shown, line.shownEnds, k);
        const std::size_t at = offset + static_cast<std::size_t>(name.data() - shown.data());
        if (!whole_fold::RestoreRare(name, NameFromTheEnd(real, line.realEnds, k), at, line.restored)) break;
    }
    std::ranges::sort(line.restored, {}, &Restored::at);
}

// Where the path's last name begins.
std::size_t NameStart(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == '/') start = i + 1;
        if (cp932::IsLeadByte(static_cast<unsigned char>(path[i]))) ++i;
    }
    return start;
}

// The name's column holds the same bytes as the path's last name: it takes the same
// characters back, put first, where its own "?"s stand.
void RestoreNameColumn(std::string_view text, std::size_t pathStart, WholeLine& line) {
    const std::size_t nameAt = pathStart + NameStart(text.substr(pathStart));
    const std::string_view name = text.substr(nameAt);
    const std::size_t columnEnd = kStampAndDashLength + name.size();
    if (!BeginsWithStampAndDash(text) || columnEnd >= pathStart ||
        text.substr(kStampAndDashLength, name.size()) != name || text[columnEnd] != ' ')
        return;
    const auto inName = std::ranges::find_if(line.restored, [nameAt](const Restored& r) { return r.at >= nameAt; });
    const auto first = static_cast<std::size_t>(inName - line.restored.begin());
    const std::size_t end = line.restored.size();
    for (std::size_t k = first; k < end; ++k)
        line.restored.push_back({line.restored[k].at - nameAt + kStampAndDashLength, line.restored[k].character});
    std::rotate(line.restored.begin(), line.restored.begin() + static_cast<std::ptrdiff_t>(end), line.restored.end());
}

}  // namespace

bool RestoreLine(const ListedFile& file, WholeLine& line) {
    line.restored.clear();
    if (file.widePath.empty() || file.pathStart >= file.line.size()) return false;
    const std::string_view path = file.line.substr(file.pathStart);
    // Mostly the line's path is the real path converted; where a box named its folder
    // otherwise, the two pair from their ends.
    if (!whole_fold::RestoreRare(path, file.widePath, file.pathStart, line.restored))
        RestorePathFromItsEnd(path, file.widePath, file.pathStart, line);
    if (line.restored.empty()) return false;
    RestoreNameColumn(file.line, file.pathStart, line);
    return true;
}
