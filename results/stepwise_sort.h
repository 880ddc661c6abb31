#pragma once
// A stable sort done in steps: `step` is called after every few thousand elements sorted
// or merged, so that a sort of a quarter of a million lines on the window's thread can
// let the window have its turn between steps.

#include <algorithm>
#include <cstddef>
#include <vector>

// Elements sorted, merged or otherwise gone through between two steps.
inline constexpr std::size_t kElementsPerSortStep = 4096;

template <class T, class Less, class Step>
void StepwiseStableSort(std::vector<T>& items, Less less, Step step) {
    constexpr std::size_t kStep = kElementsPerSortStep;
    const std::size_t count = items.size();
    for (std::size_t begin = 0; begin < count; begin += kStep) {
        auto first = items.begin() + static_cast<std::ptrdiff_t>(begin);
        std::stable_sort(first, items.begin() + static_cast<std::ptrdiff_t>(std::min(count, begin + kStep)), less);
        step();
    }
    if (count <= kStep) return;
    // Bottom-up merges of the sorted runs; on equal elements the earlier run goes first.
    // The room for the merge is filled as it goes, not cleared first: clearing megabytes at
    // once would keep the window from its turn for tens of milliseconds.
    std::vector<T> merged;
    merged.reserve(count);
    for (std::size_t width = kStep; width < count; width *= 2) {
        merged.clear();
        std::size_t sinceStep = 0;
        for (std::size_t low = 0; low < count; low += 2 * width) {
            const std::size_t middle = std::min(count, low + width), high = std::min(count, low + 2 * width);
            std::size_t left = low, right = middle;
            while (left < middle || right < high) {
                bool takeRight = left == middle || (right < high && less(items[right], items[left]));
                merged.push_back(std::move(items[takeRight ? right++ : left++]));
                if (++sinceStep == kStep) {
                    sinceStep = 0;
                    step();
                }
            }
        }
        items.swap(merged);
    }
}
