#include "results/collation_sort.h"

#include <algorithm>
#include <string>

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

}  // namespace

void SortByCollation(std::vector<std::uint32_t>& elements, const LineCollation& collation,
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
