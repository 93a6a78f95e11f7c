// On our own platform every test starts on a fresh virtual backend, which
// leaves dialogs to the cases (they end them themselves or script keys).
#include "test_window.h"
#include "vt.h"

namespace runtime_test {

void FreshPlatform() {
    vt::Reset();
    vt::LeaveDialogsToInput(true);
    Record() = Recorder();
}

}  // namespace runtime_test
