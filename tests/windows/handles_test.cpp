// The one owner template releases each value exactly once, on every way of handing it on,
// and the owners made on it (a COM reference, a window, a font selected for drawing) give
// back what they hold as the system wants it.
#include <windows.h>

#include <unknwn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/device_context_win.h"
#include "platform/handles_win.h"

namespace {

std::vector<HANDLE> released;

void RecordRelease(HANDLE handle) noexcept { released.push_back(handle); }

using RecordedHandle = UniqueHandle<HANDLE, &RecordRelease>;

HANDLE Fake(std::uintptr_t value) { return reinterpret_cast<HANDLE>(value); }

class UniqueOwnerTest : public ::testing::Test {
protected:
    void SetUp() override { released.clear(); }
};

TEST_F(UniqueOwnerTest, AMoveHandsTheValueOnAndTheLastOwnerReleasesIt) {
    {
        RecordedHandle first(Fake(1));
        RecordedHandle second(std::move(first));
        EXPECT_FALSE(first.Valid());
        EXPECT_EQ(second.Get(), Fake(1));
        RecordedHandle third;
        third = std::move(second);
        EXPECT_TRUE(released.empty());
    }
    EXPECT_EQ(released, std::vector<HANDLE>{Fake(1)});
}

TEST_F(UniqueOwnerTest, AnAssignmentReleasesWhatTheOwnerHeldAtOnce) {
    RecordedHandle owner(Fake(1));
    owner = RecordedHandle(Fake(2));
    EXPECT_EQ(released, std::vector<HANDLE>{Fake(1)});
    EXPECT_EQ(owner.Get(), Fake(2));
}

TEST_F(UniqueOwnerTest, AnAssignmentToItselfKeepsTheValue) {
    RecordedHandle owner(Fake(1));
    RecordedHandle& same = owner;
    owner = std::move(same);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(owner.Get(), Fake(1));
}

TEST_F(UniqueOwnerTest, CloseReleasesOnceAndDetachGivesTheValueAway) {
    {
        RecordedHandle closed(Fake(1));
        closed.Close();
        closed.Close();
        RecordedHandle detached(Fake(2));
        EXPECT_EQ(detached.Detach(), Fake(2));
        RecordedHandle none;
    }
    EXPECT_EQ(released, std::vector<HANDLE>{Fake(1)});
}

TEST(KernelHandleTest, HoldsBothWaysOfSayingNoneAsNone) {
    EXPECT_FALSE(KernelHandle(INVALID_HANDLE_VALUE).Valid());
    EXPECT_FALSE(KernelHandle(nullptr).Valid());
    KernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_TRUE(event.Valid());
}

// A COM object that counts its references.
class CountedObject : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    ULONG references = 1;
};

TEST(ComRefTest, AMoveKeepsOneReferenceAndAnAssignmentDropsTheOldOne) {
    CountedObject first;
    CountedObject second;
    {
        ComRef<IUnknown> owner(&first);
        ComRef<IUnknown> moved(std::move(owner));
        EXPECT_FALSE(owner);
        EXPECT_TRUE(moved);
        EXPECT_EQ(first.references, 1u);
        moved = ComRef<IUnknown>(&second);
        EXPECT_EQ(first.references, 0u);
        EXPECT_EQ(moved.Get(), &second);
    }
    EXPECT_EQ(second.references, 0u);
}

HWND MakeWindow(HWND parent) {
    return CreateWindowExW(0, L"STATIC", L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(WindowHandleTest, TheLastOwnerDestroysTheWindow) {
    const HWND window = MakeWindow(nullptr);
    ASSERT_NE(window, nullptr);
    WindowHandle owner(window);
    {
        WindowHandle moved(std::move(owner));
        EXPECT_EQ(owner.Get(), nullptr);
        EXPECT_TRUE(IsWindow(window));
    }
    EXPECT_FALSE(IsWindow(window));
}

TEST(WindowHandleTest, AChildGoneWithItsParentIsLeftAlone) {
    WindowHandle parent(MakeWindow(nullptr));
    WindowHandle child(MakeWindow(parent.Get()));
    ASSERT_TRUE(IsWindow(child.Get()));
    // Destroying the child's stale handle must not reach the window made in its place.
    parent.Close();
    ASSERT_FALSE(IsWindow(child.Get()));
    WindowHandle other(MakeWindow(nullptr));
    child.Close();
    EXPECT_TRUE(IsWindow(other.Get()));
}

void DeleteMemoryDc(HDC dc) noexcept { DeleteDC(dc); }
using MemoryDc = UniqueHandle<HDC, &DeleteMemoryDc>;

TEST(SelectedObjectTest, PutsBackTheObjectItReplaced) {
    const MemoryDc memory(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(memory.Valid());
    const HDC dc = memory.Get();
    const HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
    FontHandle font(CreateFontW(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial"));
    ASSERT_TRUE(font.Valid());
    {
        SelectedObject selected(dc, font.Get());
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font.Get());
        SelectedObject nothing(dc, nullptr);
        EXPECT_FALSE(nothing.Valid());
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
}

TEST(WindowDcTest, LendsTheScreensContextForNoWindow) {
    const WindowDc screen(nullptr);
    ASSERT_TRUE(screen.Valid());
    EXPECT_GT(GetDeviceCaps(screen.Dc(), LOGPIXELSY), 0);
}

}  // namespace
