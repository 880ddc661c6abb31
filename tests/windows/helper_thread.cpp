#include "helper_thread.h"

#include "platform/scope_exit.h"

HelperThread::HelperThread(std::function<void()> work)
    : finished_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this, work = std::move(work)] {
          ScopeExit finished([this] { SetEvent(finished_.Get()); });
          work();
      }) {}

void HelperThread::Join() {
    if (!thread_.joinable()) return;
    HANDLE finished = finished_.Get();
    // Sent messages only: what is posted stays for the test's own message pass. Without an
    // event (the system gave none) this is a plain join.
    while (finished && MsgWaitForMultipleObjects(1, &finished, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    thread_.join();
}
