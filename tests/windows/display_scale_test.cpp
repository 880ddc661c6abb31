// The real program at the display scales its users run: 100 %, 150 % and 200 %. Wine has
// one scale for all monitors, read from the registry when a program starts; a move to a
// monitor of another scale is the message Windows sends then.
#include <gtest/gtest.h>

#include "app/form_texts.h"
#include "screen/dpi_scale.h"
#include "platform/handles_win.h"
#include "running_program.h"
#include "winui/font.h"

namespace {

using namespace std::chrono_literals;

void CloseKey(HKEY key) noexcept { RegCloseKey(key); }
using RegistryKey = UniqueHandle<HKEY, &CloseKey>;

// The display scale that programs started from now on read, the old one back at the end.
// Wine reads it when a program starts; Windows at the next sign-in, so these tests need Wine.
class DisplayScale {
public:
    explicit DisplayScale(int dpi) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
            ERROR_SUCCESS)
            throw std::runtime_error("cannot open the display settings");
        key_ = RegistryKey(key);
        DWORD size = sizeof(old_);
        if (RegQueryValueExW(key_.Get(), L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) !=
            ERROR_SUCCESS)
            old_ = kDesignDpi;
        Write(static_cast<DWORD>(dpi));
    }
    ~DisplayScale() { Write(old_); }
    DisplayScale(const DisplayScale&) = delete;
    DisplayScale& operator=(const DisplayScale&) = delete;

private:
    void Write(DWORD dpi) {
        RegSetValueExW(key_.Get(), L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
    }

    RegistryKey key_;
    DWORD old_ = kDesignDpi;
};

// A rectangle designed at 96 dpi, scaled by its edges as the window scales it.
RECT Scaled(int left, int top, int width, int height, int dpi) {
    return {ScaledToDpi(left, dpi), ScaledToDpi(top, dpi), ScaledToDpi(left + width, dpi),
            ScaledToDpi(top + height, dpi)};
}

RECT RectInParent(HWND control) {
    RECT rect = remote::WindowRect(control);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT RectInClientOf(HWND control, HWND window) {
    RECT rect = remote::WindowRect(control);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ExpectRect(const RECT& actual, const RECT& expected, const char* what) {
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// The folder boxes, Browse buttons and Start where the design puts them at `dpi`.
void ExpectPanelAtDpi(const remote::MainWindowControls& controls, int dpi) {
    for (int number = 1; number <= 10; ++number) {
        SCOPED_TRACE(number);
        const int left = number % 2 == 1 ? 8 : 312;
        const int top = 8 + 24 * ((number - 1) / 2);
        ExpectRect(RectInParent(controls.edits[number - 1]), Scaled(left, top, 257, 21, dpi), "box");
        ExpectRect(RectInParent(controls.buttons[number - 1]), Scaled(left + 256, top, 41, 22, dpi), "Browse");
    }
    ExpectRect(RectInParent(controls.buttons[10]), Scaled(8, 128, 169, 33, dpi), "Start");
}

// The panel and the status line as high as designed at `dpi`, the list between them, and
// every control within the client area.
void ExpectWindowAtDpi(HWND window, const remote::MainWindowControls& controls, int dpi) {
    RECT client{};
    GetClientRect(window, &client);
    const int panelHeight = ScaledToDpi(161, dpi);
    const int statusHeight = ScaledToDpi(19, dpi);
    ExpectRect(RectInParent(controls.panel), {0, 0, client.right, panelHeight}, "panel");
    ExpectRect(RectInParent(controls.list), {0, panelHeight, client.right, client.bottom - statusHeight}, "list");
    ExpectRect(RectInParent(controls.statusBar), {0, client.bottom - statusHeight, client.right, client.bottom},
               "status line");
    ExpectPanelAtDpi(controls, dpi);
    std::vector<HWND> all = {controls.panel, controls.list, controls.statusBar};
    all.insert(all.end(), controls.edits.begin(), controls.edits.end());
    all.insert(all.end(), controls.buttons.begin(), controls.buttons.end());
    for (HWND control : all) {
        RECT rect = RectInClientOf(control, window);
        EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= client.right && rect.bottom <= client.bottom)
            << remote::ClassName(control) << " " << rect.left << "," << rect.top << " " << rect.right << ","
            << rect.bottom << " outside the client area " << client.right << "x" << client.bottom;
    }
}

// A memory device context with the form's font at a height designed at 96 dpi, as `dpi` gives it.
class FormFontAt {
public:
    FormFontAt(int designedHeight, int dpi)
        : font_(winui::MakeFont(kFormFontFace, ScaledToDpi(designedHeight, dpi), SHIFTJIS_CHARSET)),
          dc_(CreateCompatibleDC(nullptr)),
          previous_(SelectObject(dc_, font_.Get())) {}
    ~FormFontAt() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    FormFontAt(const FormFontAt&) = delete;
    FormFontAt& operator=(const FormFontAt&) = delete;

    int Height() const {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        return metrics.tmHeight;
    }
    int Width(const std::wstring& text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    FontHandle font_;
    HDC dc_;
    HGDIOBJ previous_;
};

int LineHeight(HWND list) {
    RECT line = remote::ListLineRect(list, 0);
    return line.bottom - line.top;
}

// How far apart the box draws the first and the last character of `text`: the box's font,
// read from outside.
int BoxTextSpan(HWND box, const std::wstring& text) {
    remote::SetWindowTextRemote(box, text);
    auto x = [box](std::size_t index) {
        return static_cast<short>(LOWORD(SendMessageW(box, EM_POSFROMCHAR, index, 0)));
    };
    return x(text.size() - 1) - x(0);
}

// A button asks for room for its caption in its font and a small margin, which the system
// may draw wider at a larger scale.
void ExpectButtonFont(HWND button, const std::wstring& caption, int designedHeight, int dpi) {
    const FormFontAt font(designedHeight, dpi);
    const SIZE ideal = remote::ButtonIdealSize(button);
    const int mostMargin = ScaledToDpi(8, dpi);
    EXPECT_GE(ideal.cx - font.Width(caption), 0) << remote::WindowText(button);
    EXPECT_LE(ideal.cx - font.Width(caption), mostMargin) << remote::WindowText(button);
    EXPECT_GE(ideal.cy - font.Height(), 0) << remote::WindowText(button);
    EXPECT_LE(ideal.cy - font.Height(), mostMargin) << remote::WindowText(button);
}

// The fonts at `dpi`: the list's lines as high as the form font's characters, the box's
// characters as wide as that font draws them, the buttons' captions as large as theirs.
void ExpectFontsAtDpi(const remote::MainWindowControls& controls, int dpi) {
    const FormFontAt font(-13, dpi);
    EXPECT_EQ(LineHeight(controls.list), font.Height()) << "the list's line height";
    const std::wstring digits = L"0123456789";
    EXPECT_EQ(BoxTextSpan(controls.edits[9], digits), font.Width(digits.substr(0, digits.size() - 1)))
        << "the folder box's font";
    ExpectButtonFont(controls.buttons[0], L"参照", -12, dpi);
    ExpectButtonFont(controls.buttons[10], L"検索開始(F)", -16, dpi);  // & marks the access key
}

TEST(DisplayScale, LayoutAndFontsFollowTheScaleTheProgramStartsAt) {
    remote::UsePhysicalPixels();
    TempFolder tree;
    tree.MakeFile(L"a.jww");
    for (int dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        DisplayScale scale(dpi);
        RunningProgram program;
        program.SetBoxText(1, tree.Path());
        ASSERT_TRUE(program.Search());
        ExpectWindowAtDpi(program.Window(), program.Controls(), dpi);
        ExpectFontsAtDpi(program.Controls(), dpi);
    }
}

std::string SettingsText(int left, int top, int width, int height) {
    std::string text;
    for (int number : {left, top, width, height}) text += std::to_string(number) + "\r\n";
    for (int box = 1; box <= 10; ++box) text += "\r\n";
    return text;
}

void ExpectBounds(HWND window, const RECT& expected) {
    ExpectRect(remote::WindowRect(window), expected, "window");
}

// The settings file keeps the bounds at 96 dpi, as the program always wrote them: a file
// from before means the same window at any scale, and a start and a close change nothing.
TEST(DisplayScale, SettingsKeepTheBoundsAt96DpiAndTheWindowScalesThem) {
    remote::UsePhysicalPixels();
    DisplayScale scale(144);
    struct Case {
        const char* what;
        std::optional<std::string> settings;
        RECT window;
        std::string written;
    };
    const Case cases[] = {
        {"no settings file: the designed bounds", std::nullopt, {288, 161, 288 + 1044, 161 + 720},
         SettingsText(192, 107, 696, 480)},
        {"a file written at 96 dpi", SettingsText(151, 91, 641, 421), {227, 137, 227 + 962, 137 + 632},
         SettingsText(151, 91, 641, 421)},
        {"a position left of the main screen", SettingsText(-301, 20, 500, 400), {-452, 30, -452 + 750, 30 + 600},
         SettingsText(-301, 20, 500, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunningProgram program({c.settings, -1, true, {}});
        ExpectBounds(program.Window(), c.window);
        ASSERT_TRUE(program.CloseAndWait());
        EXPECT_EQ(program.SettingsBytes(), c.written);
    }
}

TEST(DisplayScale, AMoveToAScreenOfAnotherScaleTakesTheSuggestedRectangleAndScalesEverything) {
    remote::UsePhysicalPixels();
    TempFolder tree;
    tree.MakeFile(L"a.jww");
    RunningProgram program;
    program.SetBoxText(1, tree.Path());
    ASSERT_TRUE(program.Search());
    const remote::MainWindowControls& controls = program.Controls();
    const RECT designed = remote::WindowRect(program.Window());
    ASSERT_EQ(designed.right - designed.left, 696);

    struct Step {
        int dpi;
        RECT suggested;
    };
    const Step steps[] = {
        {144, {300, 100, 300 + 1044, 100 + 720}},
        {192, {0, 0, 1250, 960}},  // as much of the designed window as the test screen holds
        {96, designed},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dpi);
        remote::SendDpiChanged(program.Window(), step.dpi, step.suggested);
        ExpectBounds(program.Window(), step.suggested);
        ExpectWindowAtDpi(program.Window(), controls, step.dpi);
        ExpectFontsAtDpi(controls, step.dpi);
    }
}

// A list view measures its lines by itself only when its size changes.
TEST(DisplayScale, AMoveThatLeavesTheListItsSizeStillGivesItsLinesTheNewHeight) {
    remote::UsePhysicalPixels();
    TempFolder tree;
    tree.MakeFile(L"a.jww");
    RunningProgram program;
    program.SetBoxText(1, tree.Path());
    ASSERT_TRUE(program.Search());
    const remote::MainWindowControls& controls = program.Controls();
    const RECT list = remote::WindowRect(controls.list);
    RECT suggested = remote::WindowRect(program.Window());
    // Taller by what the panel and the status line grow at 150 %.
    suggested.bottom += ScaledToDpi(161, 144) - 161 + ScaledToDpi(19, 144) - 19;

    remote::SendDpiChanged(program.Window(), 144, suggested);
    const RECT moved = remote::WindowRect(controls.list);
    ASSERT_EQ(moved.right - moved.left, list.right - list.left);
    ASSERT_EQ(moved.bottom - moved.top, list.bottom - list.top);
    EXPECT_EQ(LineHeight(controls.list), FormFontAt(-13, 144).Height());
}

TEST(DisplayScale, TheBoundsAtACloseAreKeptAtTheScaleOfTheScreenTheWindowMovedTo) {
    remote::UsePhysicalPixels();
    RunningProgram program;
    remote::SendDpiChanged(program.Window(), 144, {300, 150, 300 + 1044, 150 + 721});
    ASSERT_TRUE(program.CloseAndWait());
    EXPECT_EQ(program.SettingsBytes(), SettingsText(200, 100, 696, 481));
}

}  // namespace
