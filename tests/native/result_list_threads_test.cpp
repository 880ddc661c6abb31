// A search adds its lines and makes their sorted order on a thread of its own while the
// window's thread reads them; the window then puts the order in place. Run under
// ThreadSanitizer and AddressSanitizer, this shows the hand-over as the program makes it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "results/result_line.h"
#include "results/result_list.h"

namespace {

class ByteCollation : public LineCollation {
public:
    int Compare(std::string_view a, std::string_view b) const override { return a.compare(b); }
    void AppendSortKey(std::string_view line, std::string& key) const override { key.append(line); }
};

// Past 32 blocks of 4096 lines, so that the list's directory of blocks (room for 16 at
// first) grows twice while the window reads, and over several blocks of text.
constexpr std::size_t kLines = 32 * 4096 + 9000;
const std::string kFolder = "C:\\";

// Where line p stands once sorted: one to one below kLines, which 7919 does not divide.
std::size_t SortedPlaceOf(std::size_t p) { return p * 7919 % kLines; }

// Line p: a stamp of its own, which orders it at SortedPlaceOf(p), and the name
// "n<p>.jww"; every seventh keeps a real path.
struct MadeLine {
    std::string line;
    std::size_t pathStart;
    std::u16string widePath;
};
MadeLine LineMadeFrom(std::size_t p) {
    const std::size_t place = SortedPlaceOf(p);
    const LocalStamp stamp{2000 + static_cast<int>(place / (24 * 28 * 12)), 1 + static_cast<int>(place / (24 * 28) % 12),
                           1 + static_cast<int>(place / 24 % 28), static_cast<int>(place % 24), 0, 0};
    const std::string name = "n" + std::to_string(p) + ".jww";
    MadeLine made{BuildResultLine(stamp, {}, name, kFolder), 0, {}};
    made.pathStart = made.line.size() - kFolder.size() - name.size();
    if (p % 7 == 0) {
        const std::string digits = std::to_string(p);
        made.widePath = u"C:\\w" + std::u16string(digits.begin(), digits.end()) + u".jww";
    }
    return made;
}

bool ListedAsMade(const ResultList& list, std::size_t position, std::size_t p) {
    const ListedFile listed = list.At(position);
    const MadeLine made = LineMadeFrom(p);
    return listed.line == made.line && listed.pathStart == made.pathStart && listed.widePath == made.widePath;
}

TEST(ResultListThreads, TheWindowReadsEachLineAsAddedWhileTheSearchAddsAndSortsThem) {
    ByteCollation collation;
    ResultList list{collation};
    ResultList::Order order;
    std::atomic<bool> searchDone{false};
    std::thread search([&] {
        for (std::size_t p = 0; p < kLines; ++p) {
            MadeLine made = LineMadeFrom(p);
            list.Add({std::move(made.line), made.pathStart, std::move(made.widePath)});
        }
        order = list.SortedOrder([] {});
        searchDone = true;
    });

    // The window looks until the search is done, and once more after.
    std::size_t looks = 0, looksWhileAdding = 0, wrongLines = 0, countWentBack = 0;
    std::size_t lastCount = 0;
    for (bool last = false; !last;) {
        last = searchDone.load();
        const std::size_t count = list.Count();
        if (count < lastCount) ++countWentBack;
        lastCount = count;
        if (count == 0) continue;
        if (count < kLines) ++looksWhileAdding;
        // The newest line, the first of its block, and lines further back.
        for (std::size_t p : {count - 1, (count - 1) / 4096 * 4096, count / 2, looks * 104729 % count})
            if (!ListedAsMade(list, p, p)) ++wrongLines;
        ++looks;
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // a window looks now and then
    }
    search.join();

    EXPECT_EQ(wrongLines, 0u);
    EXPECT_EQ(countWentBack, 0u);
    EXPECT_GT(looksWhileAdding, 0u) << "the window read while the search added";
    ASSERT_EQ(list.Count(), kLines);
    for (std::size_t p = 0; p < kLines; ++p)
        if (!ListedAsMade(list, p, p)) ++wrongLines;
    EXPECT_EQ(wrongLines, 0u);
    EXPECT_FALSE(list.Sorted()) << "the order made aside changed nothing";

    list.TakeOrder(std::move(order));
    std::vector<std::size_t> madeFrom(kLines);
    for (std::size_t p = 0; p < kLines; ++p) madeFrom[SortedPlaceOf(p)] = p;
    std::size_t misplaced = 0;
    for (std::size_t position = 0; position < kLines; ++position)
        if (!ListedAsMade(list, position, madeFrom[position])) ++misplaced;
    EXPECT_EQ(misplaced, 0u);
}

}  // namespace
