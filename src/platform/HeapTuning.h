#pragma once

namespace zoz::platform {

// Lets the C heap keep the large blocks it is given back instead of returning them to the system
// at each free. Called once at the program's start, before any thread. Does nothing where the C
// library has no such setting.
void keepFreedHeapMemory();

} // namespace zoz::platform
