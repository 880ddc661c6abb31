#pragma once
// How wide a line of code page 932 bytes draws in one font, from a table of its characters'
// widths instead of a text extent per line: a list of a quarter of a million lines learns
// its widest in milliseconds, on any thread. Exact for a font whose characters do not kern
// (GDI draws without kerning unless told to) and whose double-byte characters share one
// width, as fixed-pitch Japanese fonts' do.

#include <array>
#include <cstdint>
#include <string_view>

namespace cp932 {

class LineWidth {
public:
    // Every character zero wide: no font measured yet.
    LineWidth() = default;
    // The width of each single-byte character by its byte (entries at lead bytes are not
    // read), and the one width of the double-byte characters.
    LineWidth(const std::array<int, 256>& singleByte, int doubleByte);

    int Of(std::string_view line) const;
    int DoubleByteWidth() const { return doubleByte_; }

    bool operator==(const LineWidth&) const = default;

private:
    std::array<std::uint16_t, 256> widths_{};  // at a lead byte, its character's width
    int doubleByte_ = 0;
    // Nonzero when every character is as wide as its bytes times this: a line's width
    // is then its length times it, with no look at its bytes.
    int perByte_ = 0;
};

}  // namespace cp932
