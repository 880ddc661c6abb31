/*
 * Turns one font's per-character widths into a byte-indexed table and sums a line's width from it,
 * skipping the per-byte walk when every character is the same width per byte.
 */
#include "text/line_width.h"

#include <algorithm>

#include "text/cp932.h"

namespace cp932 {

LineWidth::LineWidth(const std::array<int, 256>& singleByte, int doubleByte) : doubleByte_(doubleByte) {
    auto clamp = [](int width) { return static_cast<std::uint16_t>(std::clamp(width, 0, 0xFFFF)); };
    // The shortcut holds only when the double-byte width is even and every non-lead byte is
    // exactly half of it: a double-byte width of 16 with every single byte 8 gives 8 per byte.
    bool evenPerByte = doubleByte % 2 == 0;
    for (int byte = 0; byte < 256; ++byte) {
        const bool lead = IsLeadByte(static_cast<unsigned char>(byte));
        widths_[static_cast<std::size_t>(byte)] = clamp(lead ? doubleByte : singleByte[static_cast<std::size_t>(byte)]);
        if (!lead) evenPerByte = evenPerByte && singleByte[static_cast<std::size_t>(byte)] * 2 == doubleByte;
    }
    // A double-byte width of zero leaves perByte_ at zero, so Of walks the bytes.
    if (evenPerByte) perByte_ = doubleByte / 2;
}

int LineWidth::Of(std::string_view line) const {
    if (perByte_ > 0) return static_cast<int>(line.size()) * perByte_;
    int width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        // A lead byte cut off at the end of the line draws as half a character.
        if (IsLeadByte(byte)) width += ++i < line.size() ? doubleByte_ : doubleByte_ / 2;
        else width += widths_[byte];
    }
    return width;
}

}  // namespace cp932
