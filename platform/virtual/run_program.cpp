// vt::RunProgram lives apart so that tests without a WinMain of their own
// can link the virtual backend.
#include "platform/core/core.h"
#include "platform/virtual/vt.h"

namespace vt {

int RunProgram() {
    Now();  // makes the virtual backend the one in use
    return WinMain(plat::ProgramInstance(), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
}

}  // namespace vt
