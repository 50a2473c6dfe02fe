#include "HeapPolicy.h"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepLargeBlocksOutOfTheHeap()
{
#if defined(__GLIBC__)
    // A fixed threshold also turns off glibc's habit of raising it to the
    // size of each large block freed, after which blocks of many megabytes
    // come from the heap and stay there.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
