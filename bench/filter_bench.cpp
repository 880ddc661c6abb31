// The filter box's matching on a large tree's lines, natively on one core: for texts of
// one to eight characters typed one by one, the time to match a new text against every
// line and to narrow from the text before, the lines matched per second, and what the
// filter keeps. The lines are made as the search makes them, from names and folders of
// the kind bench/make_tree.py writes (its large tree lists about 245,000 drawings).
//
// Then a text with a character outside code page 932, which only the lines of files that
// keep their real path can hold.
//
// usage: filter_bench [lines]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "results/line_filter.h"
#include "results/result_line.h"
#include "text/cp932.h"

namespace {

// The words of make_tree.py, the Japanese ones in code page 932.
const char* const kJapanese[] = {
    "\x95\xBD\x96\xCA\x90\x7D", "\x97\xA7\x96\xCA\x90\x7D", "\x92\x66\x96\xCA\x90\x7D", "\x94\x7A\x92\x75\x90\x7D",
    "\x8F\xDA\x8D\xD7\x90\x7D", "\x90\xDD\x94\xF5", "\x8D\x5C\x91\xA2", "\x95\x5C", "\x83\x5C", "\x94\x5C",
    "\x90\x7D\x96\xCA", "\x8A\x4F\x8D\x5C"};
const char* const kAscii[] = {"plan", "elev", "sect", "site", "detail", "beam", "column", "roof", "floor", "stair"};
const char* const kExtensions[] = {".jww", ".jww", ".jww", ".JWW", ".Jww"};
constexpr int kMaxDepth = 12;

struct Lines {
    std::string bytes;
    std::vector<std::size_t> starts{0};
    // Of the files that keep their real path (none unless asked for), by line.
    std::vector<std::size_t> pathStarts;
    std::vector<std::u16string> widePaths;
    std::size_t Count() const { return starts.size() - 1; }
    std::string_view At(std::size_t i) const { return std::string_view(bytes).substr(starts[i], starts[i + 1] - starts[i]); }
    ListedFile FileAt(std::size_t i) const {
        return widePaths.empty() ? ListedFile{At(i), std::string_view::npos, {}} : ListedFile{At(i), pathStarts[i], widePaths[i]};
    }
};

// A stand-in for a real path that reads as the search's would beside its line: ASCII as it
// stands, a character beyond it for each double-byte one (all that pairing the two reads),
// and é for the "?" that a name begins with.
std::u16string StandInRealPath(std::string_view path) {
    std::u16string wide;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (byte == '?') {
            wide += u'\u00E9';
        } else if (byte >= 0x80) {
            wide += u'\u56F3';
            if (cp932::IsLeadByte(byte)) ++i;
        } else {
            wide += static_cast<char16_t>(byte);
        }
    }
    return wide;
}

std::string Name(std::mt19937& random, std::size_t index) {
    auto pick = [&random](auto& words) { return std::string(words[random() % std::size(words)]); };
    const bool japanese = random() % 10 < 4;
    return (japanese ? pick(kJapanese) + pick(kJapanese) : pick(kAscii) + pick(kAscii)) + "_" + std::to_string(index);
}

// Every `keptEvery`-th file (none for 0) is named with é in front, and keeps its real path.
Lines MakeLines(std::size_t count, std::size_t keptEvery = 0) {
    std::mt19937 random(1);
    struct Folder {
        std::string path;
        int depth;
    };
    std::vector<Folder> folders{{"C:\\bench\\large\\", 0}};
    std::vector<std::size_t> open{0};
    for (std::size_t index = 1; index < count / 5; ++index) {
        const Folder parent = folders[open[random() % open.size()]];
        folders.push_back({parent.path + Name(random, index) + "\\", parent.depth + 1});
        if (parent.depth + 1 < kMaxDepth) open.push_back(folders.size() - 1);
    }
    Lines lines;
    for (std::size_t index = 0; index < count; ++index) {
        LocalStamp stamp{2000 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % 12),
                         1 + static_cast<int>(random() % 28), static_cast<int>(random() % 24),
                         static_cast<int>(random() % 60), 2 * static_cast<int>(random() % 30)};
        std::string name = Name(random, index) + kExtensions[random() % std::size(kExtensions)];
        const std::string& folder = folders[random() % folders.size()].path;
        const bool kept = keptEvery != 0 && index % keptEvery == 0;
        if (kept) name.insert(0, 1, '?');
        const std::string line = BuildResultLine(stamp, {}, name, folder);
        if (keptEvery != 0) {
            lines.pathStarts.push_back(line.size() - folder.size() - name.size());
            lines.widePaths.push_back(kept ? StandInRealPath(folder + name) : std::u16string());
        }
        lines.bytes += line;
        lines.starts.push_back(lines.bytes.size());
    }
    return lines;
}

// What a user types, one character at a time; "2" and "c" are in every line.
struct Typed {
    const char* label;
    std::vector<std::string_view> characters;
};
const Typed kTyped[] = {
    {"2010/05/ (date)", {"2", "0", "1", "0", "/", "0", "5", "/"}},
    {"c:\\bench (all)", {"c", ":", "\\", "b", "e", "n", "c", "h"}},
    {"plan_123", {"p", "l", "a", "n", "_", "1", "2", "3"}},
    {"PLAN_123 full-width", {"\x82\x6F", "\x82\x6B", "\x82\x60", "\x82\x6D", "\x81\x51", "\x82\x50", "\x82\x51", "\x82\x52"}},
    {"heimenzu+plan_", {"\x95\xBD", "\x96\xCA", "\x90\x7D", "p", "l", "a", "n", "_"}},
    {"ｿ+detail (kana)", {"\xBF", "d", "e", "t", "a", "i", "l", "_"}},
};

// Processor time of this (single-threaded) program, and the time on the wall, which other
// work on a shared machine stretches.
struct Times {
    double cpu = 0, wall = 0;
};

class Stopwatch {
public:
    Times Elapsed() const {
        return {1000.0 * static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_).count()};
    }

private:
    std::clock_t cpu_ = std::clock();
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
};

// The medians of `repeats` runs of `run`.
template <typename Run>
Times Median(int repeats, Run run) {
    std::vector<double> cpu, wall;
    for (int r = 0; r < repeats; ++r) {
        const Times t = run();
        cpu.push_back(t.cpu);
        wall.push_back(t.wall);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 245000;
    const Lines lines = MakeLines(count);
    const LineFilter::LineAt lineAt = [&lines](std::size_t i) { return lines.At(i); };
    const std::atomic<bool> never{false};
    std::printf("%zu lines, %zu bytes (%.1f a line)\n\n", lines.Count(), lines.bytes.size(),
                static_cast<double>(lines.bytes.size()) / static_cast<double>(lines.Count()));

    std::size_t mostKept = 0;
    double worstFull = 0, worstNarrow = 0;
    constexpr int kRepeats = 5;
    std::printf("times in ms, processor (wall); medians of %d runs\n", kRepeats);
    for (const Typed& typed : kTyped) {
        std::printf("%s\n  chars     shown          new text        narrowing   lines/s (new)\n", typed.label);
        std::string text;
        for (std::size_t typedCount = 1; typedCount <= typed.characters.size(); ++typedCount) {
            const std::string wider = text;
            text += typed.characters[typedCount - 1];
            std::size_t shown = 0;
            const Times full = Median(kRepeats, [&] {
                LineFilter filter;
                Stopwatch watch;
                filter.SetText(text);
                filter.Update(count, lineAt, never);
                const Times t = watch.Elapsed();
                shown = filter.ShownCount();
                mostKept = std::max(mostKept, filter.KeptBytes());
                return t;
            });
            Times narrow;
            if (!wider.empty()) {
                narrow = Median(kRepeats, [&] {
                    LineFilter filter;
                    filter.SetText(wider);
                    filter.Update(count, lineAt, never);
                    Stopwatch watch;
                    filter.SetText(text);
                    filter.Update(count, lineAt, never);
                    const Times t = watch.Elapsed();
                    mostKept = std::max(mostKept, filter.KeptBytes());
                    return t;
                });
            }
            worstFull = std::max(worstFull, full.cpu);
            worstNarrow = std::max(worstNarrow, narrow.cpu);
            char narrowText[32] = "-";
            if (!wider.empty()) std::snprintf(narrowText, sizeof narrowText, "%6.1f (%6.1f)", narrow.cpu, narrow.wall);
            std::printf("  %5zu %9zu   %6.1f (%6.1f)  %15s %11.0f\n", typedCount, shown, full.cpu, full.wall, narrowText,
                        static_cast<double>(count) / (std::max(full.cpu, 0.001) / 1000.0));
        }
    }

    // Lines arriving as a search hands them over, a thousand at a time, "plan" typed.
    LineFilter growing;
    growing.SetText("plan");
    double total = 0, longest = 0;
    for (std::size_t handed = 0; handed < count;) {
        handed = std::min(count, handed + 1000);
        Stopwatch watch;
        growing.Update(handed, lineAt, never);
        const double ms = watch.Elapsed().cpu;
        total += ms;
        longest = std::max(longest, ms);
    }

    // é typed, then "plan" after it, where a tenth of the files, or every one, keep their
    // real path: the lines of those are read whole, the others not at all; and ü, which
    // no real path holds, so that no line is read whole.
    std::printf("\ntimes in ms, processor (wall); medians of %d runs\n", kRepeats);
    for (const std::size_t keptEvery : {std::size_t{10}, std::size_t{1}}) {
        const Lines kept = MakeLines(count, keptEvery);
        const LineFilter::LineAt keptLineAt = [&kept](std::size_t i) { return kept.At(i); };
        const LineFilter::FileAt keptFileAt = [&kept](std::size_t i) { return kept.FileAt(i); };
        std::printf("éplan, 1 in %zu files named with é in front and keeping its real path\n", keptEvery);
        std::printf("  chars     shown          new text        narrowing   lines/s (new)\n");
        const std::u16string typed = u"\u00E9plan";
        for (std::size_t typedCount = 1; typedCount <= typed.size(); ++typedCount) {
            const std::u16string wide = typed.substr(0, typedCount);
            const std::string text = std::string("?plan").substr(0, typedCount);  // as the window converts it
            std::size_t shown = 0;
            const Times full = Median(kRepeats, [&] {
                LineFilter filter;
                Stopwatch watch;
                filter.SetText(text, wide);
                filter.Update(count, keptLineAt, keptFileAt, never);
                const Times t = watch.Elapsed();
                shown = filter.ShownCount();
                return t;
            });
            Times narrow;
            if (typedCount > 1) {
                const std::u16string wider = typed.substr(0, typedCount - 1);
                narrow = Median(kRepeats, [&] {
                    LineFilter filter;
                    filter.SetText(text.substr(0, text.size() - 1), wider);
                    filter.Update(count, keptLineAt, keptFileAt, never);
                    Stopwatch watch;
                    filter.SetText(text, wide);
                    filter.Update(count, keptLineAt, keptFileAt, never);
                    return watch.Elapsed();
                });
            }
            char narrowText[32] = "-";
            if (typedCount > 1) std::snprintf(narrowText, sizeof narrowText, "%6.1f (%6.1f)", narrow.cpu, narrow.wall);
            std::printf("  %5zu %9zu   %6.1f (%6.1f)  %15s %11.0f\n", typedCount, shown, full.cpu, full.wall, narrowText,
                        static_cast<double>(count) / (std::max(full.cpu, 0.001) / 1000.0));
        }
        const Times absent = Median(kRepeats, [&] {
            LineFilter filter;
            Stopwatch watch;
            filter.SetText("?", u"\u00FC");
            filter.Update(count, keptLineAt, keptFileAt, never);
            return watch.Elapsed();
        });
        std::printf("  ü, in no name: %.1f (%.1f)\n", absent.cpu, absent.wall);
    }

    const double lineBytes = static_cast<double>(lines.bytes.size());
    const double mib = 1024.0 * 1024.0;
    std::printf("\nlines added 1,000 at a time (\"plan\"): %.1f ms in all, longest batch %.2f ms (processor)\n", total, longest);
    std::printf("slowest new text %.1f ms (goal 100), slowest narrowing %.1f ms (goal 30), processor time\n", worstFull, worstNarrow);
    std::printf("kept by the filter at most %.2f MiB (%.1f bytes a line); lines' bytes %.1f MiB\n",
                static_cast<double>(mostKept) / mib, static_cast<double>(mostKept) / static_cast<double>(count),
                lineBytes / mib);
    std::printf("list's goal 1.5 x lines + 30 MiB = %.1f MiB; with the filter %.1f MiB; ceiling 2 x lines + 30 MiB = %.1f MiB\n",
                (1.5 * lineBytes) / mib + 30, (1.5 * lineBytes + static_cast<double>(mostKept)) / mib + 30,
                (2 * lineBytes) / mib + 30);
    return 0;
}
