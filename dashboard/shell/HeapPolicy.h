#pragma once

// Keeps large blocks (a reply body on its way to the size limit, say) out of
// the heap: with glibc they are then mapped on their own and given back to
// the system when freed, instead of leaving the heap grown and fragmented
// for the rest of the run. Elsewhere it does nothing.
void keepLargeBlocksOutOfTheHeap();
