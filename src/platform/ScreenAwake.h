#pragma once

namespace zoz::platform {

// Keeps the display on while a live timing screen is open. Where the system has no such call it
// does nothing; a failure is ignored (the screen may then dim, nothing else changes).
void keepScreenAwake();
// false lets the display sleep again; true is keepScreenAwake().
void setScreenAwake(bool awake);

} // namespace zoz::platform
