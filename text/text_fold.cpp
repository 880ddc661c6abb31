#include "text/text_fold.h"

namespace text_fold {

namespace detail {

namespace {

constexpr FoldedChar Code(unsigned lead, unsigned trail) { return static_cast<FoldedChar>(lead << 8 | trail); }

// The full-width forms of ASCII signs, as code page 932 places them (letters and digits
// run in order in lead 82 and are set apart). ＂ and ＇ exist only in the IBM extensions.
struct WideSign {
    FoldedChar wide;
    char ascii;
};
constexpr WideSign kWideSigns[] = {
    {0x8149, '!'}, {0xEEFC, '"'}, {0xFA57, '"'}, {0x8194, '#'}, {0x8190, '$'}, {0x8193, '%'},
    {0x8195, '&'}, {0xEEFB, '\''}, {0xFA56, '\''}, {0x8169, '('}, {0x816A, ')'}, {0x8196, '*'},
    {0x817B, '+'}, {0x8143, ','}, {0x817C, '-'}, {0x8144, '.'}, {0x815E, '/'}, {0x8146, ':'},
    {0x8147, ';'}, {0x8183, '<'}, {0x8181, '='}, {0x8184, '>'}, {0x8148, '?'}, {0x8197, '@'},
    {0x816D, '['}, {0x815F, '\\'}, {0x816E, ']'}, {0x814F, '^'}, {0x8151, '_'}, {0x814D, '`'},
    {0x816F, '{'}, {0x8162, '|'}, {0x8170, '}'}, {0x8160, '~'},
    {0x8140, ' '},   // the ideographic space
    {0x818F, '\\'},  // ￥: a Japanese system draws the byte 5C as the yen sign
};

// Half-width A1-DF as the full-width characters they stand for.
constexpr FoldedChar kHalfWidth[0x3F] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
    0x8383, 0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A,
    0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360,
    0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374,
    0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,
};

constexpr unsigned kRowLeads[] = {0x81, 0x82, 0x83, 0x84, 0xEE, 0xFA};

constexpr FoldTables MakeTables() {
    FoldTables t;
    for (unsigned b = 0; b < 128; ++b) t.ascii[b] = static_cast<std::uint8_t>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
    for (unsigned r = 0; r < 6; ++r) {
        t.rowOfLead[kRowLeads[r]] = static_cast<std::uint8_t>(r + 1);
        for (unsigned trail = 0; trail < 256; ++trail) t.rows[r][trail] = Code(kRowLeads[r], trail);
    }
    auto set = [&t](FoldedChar from, FoldedChar to) { t.rows[t.rowOfLead[from >> 8] - 1][from & 0xFF] = to; };
    for (const WideSign& sign : kWideSigns) set(sign.wide, static_cast<FoldedChar>(sign.ascii));
    for (unsigned d = 0; d < 10; ++d) set(Code(0x82, 0x4F + d), static_cast<FoldedChar>('0' + d));
    for (unsigned l = 0; l < 26; ++l) {
        set(Code(0x82, 0x60 + l), static_cast<FoldedChar>('a' + l));  // Ａ-Ｚ
        set(Code(0x82, 0x81 + l), static_cast<FoldedChar>('a' + l));  // ａ-ｚ
    }
    // Hiragana ぁ-ん to katakana ァ-ン; the katakana skip 83 7F, which no trail byte is.
    for (unsigned h = 0x9F; h <= 0xDD; ++h) set(Code(0x82, h), Code(0x83, h - 0x9F + 0x40));
    for (unsigned h = 0xDE; h <= 0xF1; ++h) set(Code(0x82, h), Code(0x83, h - 0xDE + 0x80));
    set(0x8154, 0x8152);  // ゝ to ヽ
    set(0x8155, 0x8153);  // ゞ to ヾ
    for (unsigned g = 0x9F; g <= 0xB6; ++g) set(Code(0x83, g), Code(0x83, g + 0x20));  // Α-Ω to α-ω
    for (unsigned c = 0x40; c <= 0x60; ++c) {                                          // А-Я to а-я
        unsigned lower = c + 0x30;
        set(Code(0x84, c), Code(0x84, lower >= 0x7F ? lower + 1 : lower));  // the run skips 84 7F
    }
    for (unsigned k = 0; k < 0x3F; ++k) t.halfWidth[k] = kHalfWidth[k];
    // ｳﾞ is ヴ; ｶ-ﾄ and ﾊ-ﾎ take the voiced mark, ﾊ-ﾎ the semi-voiced one, each the next
    // code or the one after.
    t.voiced[0xB3 - 0xA1] = 0x8394;
    for (unsigned k = 0xB6; k <= 0xC4; ++k) t.voiced[k - 0xA1] = static_cast<FoldedChar>(kHalfWidth[k - 0xA1] + 1);
    for (unsigned k = 0xCA; k <= 0xCE; ++k) {
        t.voiced[k - 0xA1] = static_cast<FoldedChar>(kHalfWidth[k - 0xA1] + 1);
        t.semiVoiced[k - 0xA1] = static_cast<FoldedChar>(kHalfWidth[k - 0xA1] + 2);
    }
    return t;
}

}  // namespace

constexpr FoldTables kTables = MakeTables();

}  // namespace detail

namespace {

// A byte that cannot start a double-byte character always ends a character, so the
// characters before `i` pair up from the last such byte: `i` starts one when the lead
// bytes between are even in number.
bool IsByteCharacterStart(std::string_view text, std::size_t i) {
    std::size_t j = i;
    while (j > 0 && cp932::IsLeadByte(static_cast<unsigned char>(text[j - 1]))) --j;
    return (i - j) % 2 == 0;
}

}  // namespace

bool IsCharacterStart(std::string_view text, std::size_t i) {
    if (!IsByteCharacterStart(text, i)) return false;
    if (i == 0 || i >= text.size()) return true;
    const auto before = static_cast<unsigned char>(text[i - 1]);
    const bool joinsBefore = detail::IsHalfWidthKana(before) &&
                             detail::Joined(before, static_cast<unsigned char>(text[i])) != 0;
    return !(joinsBefore && IsByteCharacterStart(text, i - 1));
}

std::vector<FoldedChar> Fold(std::string_view text) {
    std::vector<FoldedChar> folded;
    for (std::size_t i = 0, length = 0; i < text.size(); i += length) folded.push_back(FoldAt(text, i, length));
    return folded;
}

}  // namespace text_fold
