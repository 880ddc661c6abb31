#pragma once
// The result list: the store of the found lines, shown in the order they were added while
// a search adds them and in the sorted order (result_order's), oldest first, once it ends.
//
// A search adds its lines on a thread of its own while the window's thread shows them:
// while the list is in the order its lines were added, one thread may Add while another
// reads Count and At (it sees the lines added before Count). Everything else (Clear, Sort,
// TakeOrder, an Add to a sorted list) is for one thread at a time. Equal lines (ignoring
// letter case) are found by a hash of their case-folded text, so a search that lists a
// million lines stays linear.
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

// Told of every change but an added line, so that a window can show the list. A line is
// appended, maybe from another thread: the view learns of it from Count when it next looks.
class ResultListView {
public:
    virtual ~ResultListView() = default;
    virtual void LinesCleared() = 0;
    // The lines were put in another order: the line at old position p now stands at
    // `newPositionOf[p]`, so that what a view marks (a selection) can go with its files.
    virtual void LinesReordered(std::span<const std::uint32_t> newPositionOf) = 0;
};

// One drawing file as a search found it, its text its own until the list takes it.
struct FoundFile {
    std::string line;
    std::size_t pathStart = 0;  // where the full path begins in `line`
    RareText widePath;          // the real path, kept only when the line's text cannot name it
};

// One file as the list shows it: views of what the list keeps, valid until it is cleared.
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

    // Empties the list, which is then in the order of adding.
    void Clear();
    // Whether the lines stand in the sorted order: sorted, and nothing added since.
    bool Sorted() const { return sorted_; }
    // Whether every line stands where it was added (never sorted since the last clear).
    bool InAddedOrder() const { return inAddedOrder_; }

    // The sorted order, oldest first, as positions of the lines in the order they were
    // added, made while the list stays as it is: a search's thread makes it while the
    // window still shows and reads the lines. `step` is called now and then; an exception
    // it throws ends the sort.
    using Order = std::vector<std::uint32_t>;
    Order SortedOrder(const std::function<void()>& step) const;
    // Puts the lines in `order` (made by SortedOrder on the list as it is now).
    void TakeOrder(Order order);
    // Makes the sorted order and takes it, in one step.
    void Sort();

    // Position of the first line that stands for the same file as `file`, or -1: a line
    // equal to it regardless of letter case, and, when either keeps its real path, only
    // one that keeps a real path equal to its own regardless of letter case.
    std::ptrdiff_t FindDuplicate(const FoundFile& file) const;
    // Appends the file; returns its position.
    std::size_t Add(FoundFile file);

    std::size_t Count() const { return count_.load(std::memory_order_acquire); }
    ListedFile At(std::size_t position) const {
        return Listed(inAddedOrder_ ? static_cast<FileIndex>(position) : order_[position]);
    }
    // The line added `index`-th (below Count): it never moves, so another thread may read it
    // while the lines are added, sorted or put in their order, but not while they are cleared.
    std::string_view LineAdded(std::size_t index) const { return LineOf(static_cast<FileIndex>(index)); }
    // The same with the rest of what the list keeps of its file.
    ListedFile FileAdded(std::size_t index) const { return Listed(static_cast<FileIndex>(index)); }
    // Where the line added `index`-th stands now.
    std::size_t PositionOfAdded(std::size_t index) const {
        return inAddedOrder_ ? index : positionOf_[index];
    }

private:
    using FileIndex = std::uint32_t;
    static constexpr FileIndex kEmptySlot = UINT32_MAX;

    // A file packed as the list keeps it, a quarter of a million times over: its line in
    // `texts_`, 32-bit lengths.
    struct PackedFile {
        const char* text = nullptr;
        std::uint32_t length = 0;
        std::uint32_t pathStart = 0;  // kNoPathStart for npos
        RareText widePath;
    };
    static constexpr std::uint32_t kNoPathStart = UINT32_MAX;

    std::string_view LineOf(FileIndex index) const { return {files_[index].text, files_[index].length}; }
    ListedFile Listed(FileIndex index) const;

    std::size_t SlotOf(std::string_view line, std::u16string_view widePath, std::uint32_t hash) const;
    void GrowHashTable();
    void RebuildPositions();

    const LineCollation& collation_;
    ResultListView* view_ = nullptr;
    bool sorted_ = false;  // in the sorted order, nothing added since
    // Until the list is first sorted, a line's position is its index in files_ and order_
    // and positionOf_ stay empty: a window may read the lines while a search appends.
    bool inAddedOrder_ = true;
    std::atomic<std::size_t> count_{0};  // lines a reader on another thread may read
    TextBlocks texts_;                  // the lines' text
    BlockList<PackedFile> files_;         // in the order added; never moved by sorting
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

