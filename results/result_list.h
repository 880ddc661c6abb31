#pragma once
// The result list: the found lines in the order shown, unsorted while a search adds to it
// and sorted, oldest first, once it ends.
//
// A search adds its lines on a thread of its own while the window's thread shows them:
// while the list is in the order its lines were added, one thread may Add while another
// reads Count and At (it sees the lines added before Count). Everything else (Clear,
// SetSorted, TakeOrder, an Add to a sorted list) is for one thread at a time. Equal lines (ignoring letter case) are found by
// a hash of their case-folded text, so a search that lists a million lines stays linear.
// A line whose text cannot name its file is known by its real path as well: names that
// differ only in characters with no code page 932 form make equal lines of two files.

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/block_list.h"
#include "results/line_collation.h"
#include "results/rare_text.h"
#include "results/text_blocks.h"

// Told of every change, so that a window can show the list.
class ResultListView {
public:
    virtual ~ResultListView() = default;
    virtual void LinesCleared() = 0;
    // A line added to a sorted list, at `position`. A line appended to a list in the order
    // of adding is not told: it may come from another thread, and the view learns of it
    // from Count when it next looks.
    virtual void LineInserted(std::size_t position) = 0;
    // The lines were put in another order: the line at old position p now stands at
    // `newPositionOf[p]`, so that what a view marks (a selection) can go with its files.
    virtual void LinesReordered(std::span<const std::uint32_t> newPositionOf) = 0;
};

// One found drawing file, as a search makes it.
struct ResultFile {
    std::string line;
    std::size_t pathStart = 0;  // where the full path begins in `line`
    RareText widePath;          // the real path, kept only when the line's text cannot name it
};

// One file as the list shows it; valid until the list is cleared.
struct ListedFile {
    std::string_view line;
    std::size_t pathStart = 0;
    std::u16string_view widePath;
};

class LeadWeightsAhead;

class ResultList {
public:
    explicit ResultList(const LineCollation& collation);
    ~ResultList();
    ResultList(const ResultList&) = delete;
    ResultList& operator=(const ResultList&) = delete;

    void SetView(ResultListView* view) { view_ = view; }

    // Empties the list, which is then in the order of adding, unsorted.
    void Clear();
    void SetSorted(bool sorted);
    bool Sorted() const { return sorted_; }

    // The sorted order, oldest first, as positions of the lines in the order they were
    // added, made while the list stays as it is: a search's thread makes it while the
    // window still shows and reads the lines. `step` is called now and then; an exception
    // it throws ends the sort.
    using Order = std::vector<std::uint32_t>;
    Order SortedOrder(const std::function<void()>& step);
    // Puts the lines in `order` (made by SortedOrder on the list as it is now) and the
    // list into sorted mode.
    void TakeOrder(Order order);

    // Position of the first line that stands for the same file as `file`, or -1: a line
    // equal to it regardless of letter case, and, when either keeps its real path, only
    // one that keeps a real path equal to its own regardless of letter case.
    std::ptrdiff_t FindDuplicate(const ResultFile& file) const { return Find(file.line, file.widePath); }
    // The same for a line whose text names its file.
    std::ptrdiff_t FindExact(std::string_view line) const { return Find(line, {}); }
    // Appends the file (unsorted) or inserts it at its sorted place; returns its position.
    std::size_t Add(ResultFile file);

    std::size_t Count() const { return count_.load(std::memory_order_acquire); }
    ListedFile At(std::size_t position) const {
        return Listed(inAddedOrder_ ? static_cast<FileIndex>(position) : order_[position]);
    }


private:
    using FileIndex = std::uint32_t;
    static constexpr FileIndex kEmptySlot = UINT32_MAX;

    // A file as the list keeps it: its line in `texts_`.
    struct KeptFile {
        const char* text = nullptr;
        std::uint32_t length = 0;
        std::uint32_t pathStart = 0;  // kNoPathStart for npos
        RareText widePath;
    };
    static constexpr std::uint32_t kNoPathStart = UINT32_MAX;

    std::string_view LineOf(FileIndex index) const { return {files_[index].text, files_[index].length}; }
    ListedFile Listed(FileIndex index) const;

    std::ptrdiff_t Find(std::string_view line, std::u16string_view widePath) const;
    bool LessThan(FileIndex a, FileIndex b) const;
    std::size_t SlotOf(std::string_view line, std::u16string_view widePath, std::uint32_t hash) const;
    void GrowHashTable();
    void RebuildPositions();

    const LineCollation& collation_;
    ResultListView* view_ = nullptr;
    bool sorted_ = false;
    // Until the list is first sorted, a line's position is its index in files_ and order_
    // and positionOf_ stay empty: a window may read the lines while a search appends.
    bool inAddedOrder_ = true;
    std::atomic<std::size_t> count_{0};  // lines a reader on another thread may read
    TextBlocks texts_;                  // the lines' text
    BlockList<KeptFile> files_;         // in the order added; never moved by sorting
    std::vector<FileIndex> order_;      // files_ indices in the order shown
    std::vector<FileIndex> hashSlots_;  // open addressing over files_, by line and kept path ignoring case
    // Each file's hash, kept so that the table grows without reading every line again (a
    // tenth of a second at a hundred thousand lines, the window waiting meanwhile).
    std::vector<std::uint32_t> hashes_;
    std::vector<FileIndex> positionOf_; // files_ index to its position in order_
    // The sort's work on lines of one stamp, done as far as may be while lines are added,
    // so that the end of a search (Esc included) has less of it to do.
    std::unique_ptr<LeadWeightsAhead> leadsAhead_;
};

// Compares two result lines as the sorted list orders them. Lines whose date and time
// stand in the same fixed layout are ordered by those digits first, which is what any
// locale's comparison gives; only lines of the same time stamp need the locale.
int CompareResultLines(std::string_view a, std::string_view b, const LineCollation& collation);
