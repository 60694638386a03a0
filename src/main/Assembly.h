#pragma once

#include "app/startup/Startup.h"

namespace zoz::assembly {

// The program as the launcher starts it: the account and guidance services behind the shell's
// ports and the screens every subsystem registers, each wired to the services it needs. The
// program's module (Program.cpp) hands it to startProgram.
app::ProgramParts programParts();

} // namespace zoz::assembly
