#pragma once

#include "app/startup/Startup.h"

namespace zoz::assembly {

// The program as the executable starts it: the account and guidance services behind the shell's
// ports and the screens every subsystem registers, each wired to the services it needs. main()
// hands it to runProgram; the end-to-end test starts the same parts.
app::ProgramParts programParts();

} // namespace zoz::assembly
