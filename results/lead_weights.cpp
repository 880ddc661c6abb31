#include "results/lead_weights.h"

#include "results/result_line.h"

namespace {

constexpr std::size_t kStampHashBits = 21;  // two million bits: a quarter of a MiB

std::uint64_t HashOf(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

}  // namespace

void LeadWeightsAhead::Clear() {
    stampsSeen_.clear();
    stampsSeen_.shrink_to_fit();
    made_.clear();
    stampAndDash_.clear();
}

bool LeadWeightsAhead::StampSeenBefore(std::string_view stamp) {
    if (stampsSeen_.empty()) stampsSeen_.assign((std::size_t{1} << kStampHashBits) / 64, 0);
    const std::uint64_t bit = HashOf(stamp) >> (64 - kStampHashBits);
    std::uint64_t& word = stampsSeen_[bit / 64];
    const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
    const bool seen = (word & mask) != 0;
    word |= mask;
    return seen;
}

void LeadWeightsAhead::LineAdded(std::uint32_t number, std::string_view line, std::size_t pathStart) {
    // The stamp decides first: finding the line's name for its leading part costs a scan
    // of its path, which most lines of most trees need not pay.
    if (!BeginsWithStampAndDash(line)) return;
    if (!StampSeenBefore(line.substr(0, kStampLength)) || made_.size() >= mostLines_) return;
    if (!made_.empty() && made_[made_.size() - 1].number >= number) return;  // not in order: made at the sort

    const std::string_view stampAndDash = line.substr(0, kStampAndDashLength);
    if (stampAndDash != stampAndDash_) {
        stampAndDash_.assign(stampAndDash);
        stampWeights_.clear();
        collation_.AppendPrimaryWeights(stampAndDash, stampWeights_);
    }
    if (stampWeights_.empty()) return;
    weights_.clear();
    collation_.AppendPrimaryWeights(LeadingPartOfLine(line, pathStart), weights_);
    std::optional<std::string_view> own = OwnLeadWeights(weights_, stampWeights_);
    if (!own) return;

    NumberedWeights made;
    made.number = number;
    made.weights.Keep(*own);
    made_.push_back(made);
}

std::optional<std::string_view> LeadWeightsAhead::Of(std::uint32_t number) const {
    std::size_t low = 0, high = made_.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (made_[middle].number < number) low = middle + 1;
        else high = middle;
    }
    if (low == made_.size() || made_[low].number != number) return std::nullopt;
    return made_[low].weights.View();
}
