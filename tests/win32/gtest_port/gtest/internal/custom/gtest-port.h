// GoogleTest's hook for platform adjustments, for MinGW's win32 thread
// model: it has no std::mutex or std::condition_variable, which GoogleTest
// needs only for its Notification. This one waits on a Win32 event instead;
// everything else of GoogleTest's threading already uses Win32 on Windows.
#ifndef TUMBRAVU_TESTS_WIN32_GTEST_PORT_H
#define TUMBRAVU_TESTS_WIN32_GTEST_PORT_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
  public:
    Notification() : event_(CreateEventA(NULL, TRUE, FALSE, NULL)) {}
    ~Notification() { CloseHandle(event_); }
    Notification(const Notification &) = delete;
    Notification &operator=(const Notification &) = delete;

    void Notify() { SetEvent(event_); }
    void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

  private:
    HANDLE event_;
};

}  // namespace internal
}  // namespace testing

#endif
