// On our own platform every test starts on a fresh virtual backend, which
// leaves dialogs and, for a minute, message boxes to the cases (they end them
// themselves or script keys).
#include "platform/virtual/vt.h"
#include "tests/platform_runtime/test_window.h"

namespace runtime_test {

void FreshPlatform() {
    vt::Reset();
    vt::LeaveDialogsToInput(true);
    vt::SetBoxDelay(60000);
    Record() = Recorder();
}

void KeyToModal(bool down, UINT vk) {
    if (down) {
        vt::KeyDown(vt::Now(), vk);
    } else {
        vt::KeyUp(vt::Now(), vk);
    }
}

}  // namespace runtime_test
