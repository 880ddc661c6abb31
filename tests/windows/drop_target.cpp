#include "drop_target.h"

#include <commctrl.h>

#include <thread>

#include "platform/handles_win.h"
#include "probes/key_input.h"
#include "remote_window.h"

using namespace std::chrono_literals;

Dropped DragSelectedLines(HWND list, int position, const std::function<void()>& pass) {
    // A window of a class of its own: a static control would let the pointer through to
    // whatever lies below it.
    WNDCLASSW targetClass{};
    targetClass.lpfnWndProc = DefWindowProcW;
    targetClass.hInstance = GetModuleHandleW(nullptr);
    targetClass.lpszClassName = L"QuillmereTestDropTarget";
    RegisterClassW(&targetClass);
    WindowHandle target(CreateWindowExW(WS_EX_TOPMOST, targetClass.lpszClassName, L"drop here", WS_POPUP | WS_VISIBLE,
                                        900, 600, 200, 200, nullptr, nullptr, targetClass.hInstance, nullptr));
    FileDropTarget dropTarget;
    if (RegisterDragDrop(target.Get(), &dropTarget) != S_OK) return {};
    SetCursorPos(1000, 700);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    // The drag reads the button from this thread's input, which has to see it first.
    remote::WaitUntil([&] {
        pass();
        return GetKeyState(VK_LBUTTON) < 0;
    }, 5s);
    std::thread hand([] {
        for (int step = 0; step < 5; ++step) {
            Sleep(150);
            SendMouse(MOUSEEVENTF_MOVE, 3, 2);
        }
        Sleep(150);
        SendMouse(MOUSEEVENTF_LEFTUP);
    });
    NMLISTVIEW begin{};
    begin.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), LVN_BEGINDRAG};
    begin.iItem = position;
    SendMessageW(GetParent(list), WM_NOTIFY, begin.hdr.idFrom, reinterpret_cast<LPARAM>(&begin));
    hand.join();
    RevokeDragDrop(target.Get());
    return dropTarget.dropped;
}
