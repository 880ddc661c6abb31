#include "results/collation_sort.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "results/stepwise_sort.h"

namespace {

struct KeyedElement {
    std::uint32_t element = 0;
    std::size_t keyStart = 0;
    std::size_t keyLength = 0;
};

// Sorts elements from `begin` on, as many as the budget holds the keys of (at least one);
// returns where the piece ends.
std::size_t SortPiece(std::vector<std::uint32_t>& elements, std::size_t begin, const LineCollation& collation,
                      const CollationSortSteps& steps, std::size_t keyBudget) {
    // Room for what the keys will likely take, within the budget: a key string that grew
    // by doubling past the budget would hold twice the budget for a moment.
    std::size_t estimate = 0;
    for (std::size_t i = begin; i < elements.size() && estimate < keyBudget; ++i)
        estimate += 8 * steps.lineOf(elements[i]).size();
    std::string keys;
    keys.reserve(std::min(estimate, keyBudget) + 4096);
    std::vector<KeyedElement> keyed;
    std::size_t end = begin;
    while (end < elements.size() && (end == begin || keys.size() < keyBudget)) {
        KeyedElement element{elements[end], keys.size(), 0};
        collation.AppendSortKey(steps.lineOf(element.element), keys);
        element.keyLength = keys.size() - element.keyStart;
        keyed.push_back(element);
        ++end;
        steps.step();
    }
    const std::string_view all(keys);
    StepwiseStableSort(
        keyed,
        [all](const KeyedElement& a, const KeyedElement& b) {
            return all.substr(a.keyStart, a.keyLength) < all.substr(b.keyStart, b.keyLength);
        },
        steps.step);
    for (std::size_t i = 0; i < keyed.size(); ++i) elements[begin + i] = keyed[i].element;
    return end;
}

struct PieceHead {
    std::size_t next = 0;
    std::size_t end = 0;
    std::string key;  // of the element at `next`
};

void SortByWholeKeys(std::vector<std::uint32_t>& elements, const LineCollation& collation,
                     const CollationSortSteps& steps, std::size_t keyBudget) {
    std::vector<PieceHead> heads;
    for (std::size_t begin = 0; begin < elements.size();) {
        std::size_t end = SortPiece(elements, begin, collation, steps, keyBudget);
        heads.push_back({begin, end, {}});
        begin = end;
    }
    if (heads.size() < 2) return;

    auto makeKey = [&](PieceHead& head) {
        head.key.clear();
        if (head.next < head.end) collation.AppendSortKey(steps.lineOf(elements[head.next]), head.key);
        steps.step();
    };
    for (PieceHead& head : heads) makeKey(head);
    std::vector<std::uint32_t> merged;
    merged.reserve(elements.size());
    for (;;) {
        // The smallest head; on equal keys the earlier piece, which keeps the sort stable.
        PieceHead* smallest = nullptr;
        for (PieceHead& head : heads)
            if (head.next < head.end && (!smallest || head.key < smallest->key)) smallest = &head;
        if (!smallest) break;
        merged.push_back(elements[smallest->next++]);
        makeKey(*smallest);
    }
    elements.swap(merged);
}

// Each element's leading weights are kept at the element's place before the sort: the sort
// orders places, four bytes each, not the weights, which would need a second copy to merge.

// True when `lead`'s weights begin `other`'s: the two lines' whole weights may go on alike
// beyond what is kept, so only their whole keys can order them.
bool WeightsBegin(const LeadWeights& lead, const LeadWeights& other) { return other.View().starts_with(lead.View()); }

// Makes the leading weights of elements [begin, end); false when a line's do not begin
// with the shared ones. `step` runs between lines; `stop` ends the work early.
bool MakeLeadWeightssOf(const std::vector<std::uint32_t>& elements, std::size_t begin, std::size_t end,
                    const LineCollation& collation, const CollationSortSteps& steps, std::string_view shared,
                    LeadWeights* leads, const std::function<void()>& step, std::stop_token stop = {}) {
    std::string weights;
    for (std::size_t i = begin; i < end && !stop.stop_requested(); ++i) {
        std::optional<std::string_view> own = steps.madeLeadOf ? steps.madeLeadOf(elements[i]) : std::nullopt;
        if (!own) {
            weights.clear();
            collation.AppendPrimaryWeights(steps.leadOf(elements[i]), weights);
            own = OwnLeadWeights(weights, shared);
            if (!own) return false;
        }
        leads[i].Keep(*own);
        if (step) step();
    }
    return true;
}

// Each element's leading weights, or none when a line's do not begin with the shared ones.
// Making them is most of the sort's work, and each line's stand alone: with a second
// core, a helper thread makes them too. The two take the lines a slice at a time, so that
// neither waits long for the other at the end, however many were made before the sort,
// and the window thread has its turns meanwhile.
std::unique_ptr<LeadWeights[]> MakeLeadWeightss(const std::vector<std::uint32_t>& elements, const LineCollation& collation,
                                        const CollationSortSteps& steps) {
    constexpr std::size_t kFewestForAHelper = 2048;
    constexpr std::size_t kSlice = 256;
    std::string shared;
    if (steps.sharedLength > 0)
        collation.AppendPrimaryWeights(steps.lineOf(elements.front()).substr(0, steps.sharedLength), shared);
    auto leads = std::make_unique_for_overwrite<LeadWeights[]>(elements.size());
    std::atomic<std::size_t> nextSlice = 0;
    std::atomic<bool> notShared = false;  // a line's weights do not begin with the shared ones
    auto makeSlices = [&](const std::function<void()>& step, std::stop_token stop) {
        while (!notShared && !stop.stop_requested()) {
            const std::size_t begin = nextSlice.fetch_add(kSlice);
            if (begin >= elements.size()) return;
            const std::size_t end = std::min(elements.size(), begin + kSlice);
            if (!MakeLeadWeightssOf(elements, begin, end, collation, steps, shared, leads.get(), step, stop))
                notShared = true;
        }
    };
    const bool helped = elements.size() >= kFewestForAHelper && std::thread::hardware_concurrency() > 1;
    std::exception_ptr helperError;
    {
        std::jthread helper;  // should a step throw, asked to stop and joined on the way out
        if (helped) {
            helper = std::jthread([&](std::stop_token stop) {
                try {
                    makeSlices({}, stop);
                } catch (...) {
                    helperError = std::current_exception();
                    notShared = true;  // ends the window thread's part too
                }
            });
        }
        makeSlices(steps.step, {});
        if (helper.joinable()) helper.join();  // to its end: the destructor would ask it to stop
    }
    if (helperError) std::rethrow_exception(helperError);
    if (notShared) return nullptr;
    return leads;
}

// Sorted by leading weights (`places`, the elements' places before the sort), the lines
// fall in runs whose order between runs is certain: a run ends where no line in it has
// weights that begin the next line's. Each run of more than one line is put back in its
// first order and sorted by whole keys.
void OrderRunsByWholeKeys(const LeadWeights* leads, std::vector<std::uint32_t>& places,
                          std::vector<std::uint32_t>& elements, const LineCollation& collation,
                          const CollationSortSteps& steps, std::size_t keyBudget) {
    std::vector<std::uint32_t> sorted;
    sorted.reserve(elements.size());
    std::vector<const LeadWeights*> beginners;  // the run's lines whose weights begin the latest line's
    std::vector<std::uint32_t> run;
    std::size_t sinceStep = 0;
    for (std::size_t begin = 0, end = 0; begin < places.size(); begin = end) {
        if (sinceStep >= kElementsPerSortStep) {
            sinceStep = 0;
            steps.step();
        }
        beginners.assign(1, &leads[places[begin]]);
        for (end = begin + 1; end < places.size(); ++end) {
            // In sorted order the lines that a line's weights begin follow it without a gap.
            const LeadWeights& next = leads[places[end]];
            while (!beginners.empty() && !WeightsBegin(*beginners.back(), next)) beginners.pop_back();
            if (beginners.empty()) break;
            beginners.push_back(&next);
        }
        sinceStep += end - begin;
        if (end - begin == 1) {
            sorted.push_back(elements[places[begin]]);
            continue;
        }
        auto first = places.begin() + static_cast<std::ptrdiff_t>(begin);
        auto last = places.begin() + static_cast<std::ptrdiff_t>(end);
        std::sort(first, last);
        run.clear();
        for (auto place = first; place != last; ++place) run.push_back(elements[*place]);
        SortByWholeKeys(run, collation, steps, keyBudget);
        sorted.insert(sorted.end(), run.begin(), run.end());
    }
    elements.swap(sorted);
}

}  // namespace

void SortByCollation(std::vector<std::uint32_t>& elements, const LineCollation& collation,
                     const CollationSortSteps& steps, std::size_t keyBudget) {
    if (elements.size() < 2) return;
    std::unique_ptr<LeadWeights[]> leads;
    if (steps.leadOf) leads = MakeLeadWeightss(elements, collation, steps);
    if (!leads) {
        SortByWholeKeys(elements, collation, steps, keyBudget);
        return;
    }
    std::vector<std::uint32_t> places(elements.size());
    std::iota(places.begin(), places.end(), 0u);
    StepwiseStableSort(
        places,
        [leads = leads.get()](std::uint32_t a, std::uint32_t b) { return leads[a].View() < leads[b].View(); },
        steps.step);
    OrderRunsByWholeKeys(leads.get(), places, elements, collation, steps, keyBudget);
}
