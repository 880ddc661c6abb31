#pragma once
// A UTF-16 text that nearly always stays empty, as the real path of a result line does
// (kept only for names with no code page 932 form): one pointer wide, where a string
// would take four, a quarter of a million times over.

#include <memory>
#include <string>
#include <string_view>

class RareText {
public:
    RareText() = default;
    RareText(std::u16string text) { *this = std::move(text); }              // NOLINT: stands for a string
    RareText(const char16_t* text) : RareText(std::u16string(text)) {}   // NOLINT: stands for a string
    RareText(const RareText& other) : text_(other.text_ ? std::make_unique<std::u16string>(*other.text_) : nullptr) {}
    RareText(RareText&&) noexcept = default;
    RareText& operator=(const RareText& other) { return *this = RareText(other); }
    RareText& operator=(RareText&&) noexcept = default;
    RareText& operator=(std::u16string text) {
        text_ = text.empty() ? nullptr : std::make_unique<std::u16string>(std::move(text));
        return *this;
    }

    bool empty() const { return !text_; }
    std::u16string_view view() const { return text_ ? std::u16string_view(*text_) : std::u16string_view(); }
    operator std::u16string_view() const { return view(); }  // NOLINT: reads as the text

    friend bool operator==(const RareText& a, std::u16string_view b) { return a.view() == b; }

private:
    std::unique_ptr<std::u16string> text_;
};
