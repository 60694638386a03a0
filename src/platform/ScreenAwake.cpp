/*
 * Tells Windows whether the calling thread needs the display and the system awake.
 */
#include "platform/ScreenAwake.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zoz::platform {

void keepScreenAwake()
{
    setScreenAwake(true);
}

void setScreenAwake(bool awake)
{
#ifdef Q_OS_WIN
    // ES_CONTINUOUS makes the state last until the next call, and alone it clears the earlier
    // request. Windows keeps this per thread, so switch it off from the thread that switched it
    // on.
    const EXECUTION_STATE state =
        awake ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS;
    SetThreadExecutionState(state); // a zero answer (failure) is ignored
#else
    Q_UNUSED(awake);
#endif
}

} // namespace zoz::platform
