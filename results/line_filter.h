#pragma once
// The lines of a list that hold a filter's text, in list order, kept up to date as the
// text changes and as the list grows.
//
// One thread (not the window's) owns a LineFilter and runs Update; another thread stops a
// run by setting the flag Update polls, and never waits for it. A stopped run leaves the
// filter as it was found to be so far: the next Update, for this text or another, goes on
// from there. A text that narrows the one before (typed on at either end, or in between)
// checks only the lines that the wider text found; lines added to the list are matched on
// their own and appended.
//
// A text that holds a character with no code page 932 form (typed é, which the text's code
// page 932 form holds as "?") is looked for whole, the lines read whole (whole_line.h): only
// the lines of files that keep their real path can hold it. Any other text is looked for in
// the lines' code page 932 text as it stands, where "?" finds what the list shows as "?".
//
// Given a crew, it checks the lines in batches cut into one share a thread, the found lines
// put back in order at the end of each batch; a stop drops the batch under way.
//
// It keeps no copy of the lines: beside the text, two lists of line positions (4 bytes
// each, neither longer than the list, with a vector's spare room): the lines shown, and
// the lines a wider text found that are still to be checked; and a batch's found lines for
// each share, with the room a share reads lines whole in. KeptBytes tells their size.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/work_crew.h"
#include "results/result_list.h"
#include "results/whole_line.h"
#include "text/folded_search.h"
#include "text/whole_search.h"

// A filter's text as the box holds it: in code page 932, with "?" for each character it
// has no form for, and as typed when it has such a character.
struct FilterText {
    std::string text;
    std::u16string typed;  // empty when `text` holds every character

    bool Empty() const { return text.empty(); }
    friend bool operator==(const FilterText&, const FilterText&) = default;
};

class LineFilter {
public:
    // The text of line `position` of the list; lines below the count given to Update
    // stay as they are until Clear.
    using LineAt = std::function<std::string_view(std::size_t position)>;
    // The file of line `position`, its line as LineAt gives it; read only for a text
    // looked for whole.
    using FileAt = std::function<ListedFile(std::size_t position)>;

    // A new text (code page 932); an empty one shows every line.
    void SetText(std::string_view text);
    // A new text, `text` being `typed` in code page 932 with "?" for each character it has
    // no form for; `typed` may be left empty when it has none.
    void SetText(std::string_view text, std::u16string_view typed);

    // Forgets the lines: the list was cleared or put in another order.
    void Clear();

    // Brings the lines shown up to date with the first `lineCount` lines of the list, with
    // `crew`'s threads when there is one (`lineAt` is then called from each of them).
    // Returns false when it saw `stop` set (polled every few thousand lines a thread, as
    // WorkCrew::ForEachIndex polls): the
    // lines shown are then only those found so far.
    bool Update(std::size_t lineCount, const LineAt& lineAt, const FileAt& fileAt, const std::atomic<bool>& stop,
                WorkCrew* crew = nullptr);
    // The same for lines whose files keep no real path.
    bool Update(std::size_t lineCount, const LineAt& lineAt, const std::atomic<bool>& stop, WorkCrew* crew = nullptr);

    // The lines shown, as positions in the list; every line for an empty text.
    std::size_t ShownCount() const { return search_.Empty() ? wholeCount_ : shown_.size(); }
    std::size_t ShownLine(std::size_t index) const { return search_.Empty() ? index : shown_[index]; }
    // The lines of the list as the last Update saw them.
    std::size_t WholeCount() const { return wholeCount_; }

    std::size_t KeptBytes() const;

private:
    // A share of a batch: long enough that handing it out costs little beside it.
    static constexpr std::size_t kLinesPerShare = 16384;

    // Rechecks the lines a wider text found, then checks those not yet matched, with
    // `holds(share, line)`.
    template <typename Holds>
    bool UpdateWith(std::size_t lineCount, Holds holds, const std::atomic<bool>& stop, WorkCrew* crew);
    // Checks the lines candidateAt(i) for i from `next` to `end`, appending those that
    // hold the text to shown_; `next` moves on by whole batches.
    template <typename CandidateAt, typename Holds>
    bool MatchInBatches(std::size_t& next, std::size_t end, CandidateAt candidateAt, Holds holds,
                        const std::atomic<bool>& stop, WorkCrew* crew);
    bool HoldsWhole(const ListedFile& file, WholeLine& line) const;

    FoldedSearch search_;  // the text as it stands in code page 932
    WholeSearch whole_;    // the text read whole, when it holds a character with no code page 932 form
    FoldedSearch wholeShown_;  // whole_'s text as a line that holds it shows it
    std::size_t wholeCount_ = 0;
    std::vector<std::uint32_t> shown_;      // holding the text, among the lines checked so far
    std::vector<std::uint32_t> toRecheck_;  // found by a wider text, not yet checked against this one
    std::size_t nextToRecheck_ = 0;
    std::size_t scannedEnd_ = 0;            // lines below it were matched against this text or a wider one
    // The batch under way's found lines, a share's own cache line apart from the next's:
    // each thread appends to its own.
    struct alignas(64) FoundInShare {
        std::vector<std::uint32_t> lines;
        WholeLine wholeLine;
    };
    std::vector<FoundInShare> foundInShare_;
};

// "shown / whole" with thousands separated by commas, as beside the filter box: "1,234 / 245,000".
std::string ShownOfWhole(std::size_t shown, std::size_t whole);
