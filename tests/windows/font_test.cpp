// The fonts that the window relies on, as this system gives them: the caption buttons draw
// their symbols with Marlett, and the window's texts and the result list's columns need a
// Japanese fixed-pitch gothic behind "ＭＳ ゴシック", in which a code page 932 byte is one cell.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_texts.h"
#include "platform/cp932_convert_win.h"
#include "winui/font.h"

namespace {

// A memory device context with one font selected into it, both given back on every path.
class FontInUse {
public:
    explicit FontInUse(HFONT font) : dc_(CreateCompatibleDC(nullptr)), previous_(SelectObject(dc_, font)) {}
    ~FontInUse() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    FontInUse(const FontInUse&) = delete;
    FontInUse& operator=(const FontInUse&) = delete;

    HDC Get() const { return dc_; }

    std::wstring Face() const {
        wchar_t face[LF_FACESIZE]{};
        GetTextFaceW(dc_, LF_FACESIZE, face);
        return face;
    }

    int Width(std::wstring_view text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

    // The characters of `text` that the font has no glyph for.
    std::wstring Missing(std::wstring_view text) const {
        std::vector<WORD> glyphs(text.size());
        GetGlyphIndicesW(dc_, text.data(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
        std::wstring missing;
        for (size_t i = 0; i < text.size(); ++i)
            if (glyphs[i] == 0xFFFF) missing += text[i];
        return missing;
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

int CALLBACK CountFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return 1;
}

int FamiliesNamed(const wchar_t* face) {
    FontInUse screen(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    int count = 0;
    EnumFontFamiliesExW(screen.Get(), &wanted, CountFamily, reinterpret_cast<LPARAM>(&count), 0);
    return count;
}

TEST(Fonts, MarlettIsThereForTheCaptionButtons) {
    EXPECT_GT(FamiliesNamed(L"Marlett"), 0) << "no font family Marlett";

    FontHandle marlett = winui::MakeFont("Marlett", -16, SYMBOL_CHARSET);
    FontInUse font(marlett.Get());
    EXPECT_EQ(font.Face(), L"Marlett") << "another font stands in for Marlett";
    // Minimise, maximise, restore and close: without these glyphs the buttons show the letters.
    EXPECT_EQ(font.Missing(L"012r"), L"");
}

TEST(Fonts, TheFormFaceIsAJapaneseFixedPitchGothic) {
    // The sizes of the form: folder boxes and list, Browse buttons, Start button.
    for (int height : {-13, -12, -16}) {
        SCOPED_TRACE(height);
        FontHandle gothic = winui::MakeFont(kFormFontFace, height, SHIFTJIS_CHARSET);
        FontInUse font(gothic.Get());

        TEXTMETRICW metrics{};
        ASSERT_TRUE(GetTextMetricsW(font.Get(), &metrics));
        EXPECT_EQ(metrics.tmCharSet, SHIFTJIS_CHARSET) << "face given: " << font.Face();
        // The bit is set for a font of variable pitch.
        EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);

        for (std::string_view text : {kFormCaption, kPromptText, kBrowseCaption, kStartCaption, kBrowseDialogTitle})
            EXPECT_EQ(font.Missing(WidenCp932(text)), L"") << "in: " << WidenCp932(text);
    }
}

// The result list pads names with blanks counted in bytes: a line's columns meet only where
// every character is as many cells wide as it has bytes in code page 932.
TEST(Fonts, ACharacterIsAsManyCellsWideAsItHasBytes) {
    FontHandle gothic = winui::MakeFont(kFormFontFace, -13, SHIFTJIS_CHARSET);
    FontInUse font(gothic.Get());
    const int cell = font.Width(L" ");
    ASSERT_GT(cell, 0);

    struct Case {
        const char* bytes;  // code page 932
        const char* what;
    };
    const Case cases[] = {
        {"2001/10/30 17:59:58 - ", "date, time and separator"},
        {"site-plan.jww", "ASCII name"},
        {"\x94\x7a\x92\x75\x90\x7d.jww", "kanji name"},
        {"\x82\xa0\x82\xa2\x83\x41\x83\x43", "hiragana and katakana"},
        {"\xb1\xb2\xb3\xb4", "half-width katakana"},
        {"\x82\x60\x82\x61\x82\x4f\x82\x50", "full-width Latin letters and digits"},
        {"\x81\x5c\x81\x5c\x81\x40", "full-width dashes and space"},
        {"C:\\\x90\x7d\x96\xca\\", "path with a yen sign and kanji"},
    };
    for (const Case& c : cases) {
        const std::string_view bytes(c.bytes);
        EXPECT_EQ(font.Width(WidenCp932(bytes)), cell * static_cast<int>(bytes.size())) << c.what;
    }
}

}  // namespace
