#include "platform/HeapTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zoz::platform {

void keepFreedHeapMemory()
{
#if defined(__GLIBC__)
    // Qt's PDF writer takes two 16 MiB buffers for every page it compresses. By default glibc
    // serves them from the heap and trims the heap when they are freed, so every page grows the
    // heap and faults its pages in again. Here blocks up to 32 MiB (the most glibc takes) come from
    // the heap and up to 64 MiB freed at its top stay there; only pages a block touched stay
    // resident. Any setting turns glibc's own threshold tuning off, so the trim threshold is set
    // only once the map threshold took.
    if (mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) == 1)
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace zoz::platform
