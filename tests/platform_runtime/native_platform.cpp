// On our own platform every test starts on a fresh virtual backend, which
// leaves dialogs to the cases (they end them themselves or script keys).
#include "platform/virtual/vt.h"
#include "tests/platform_runtime/test_window.h"

namespace runtime_test {

void FreshPlatform() {
    vt::Reset();
    vt::LeaveDialogsToInput(true);
    Record() = Recorder();
}

}  // namespace runtime_test
