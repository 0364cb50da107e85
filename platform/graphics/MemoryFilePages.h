#pragma once

#include <sys/mman.h>

namespace platform {

// The pages a thread has just given a memory file, by writing or
// allocating them or by unmapping them after writing, wait in its CPU's
// page batches, each of which holds a reference to them. Sealing the file
// against writing then finds them pinned and has every CPU drain its
// batches, which waits for a busy CPU to give way: a third of a bench
// run's pictures waited over a millisecond so on their way to the screen.
// Advice that a range is cold drains this CPU's batches first; on a page
// of its own that nothing ever touched, it does nothing more.
inline void releasePageBatches() {
#ifdef MADV_COLD
  static void* const page = ::mmap(nullptr, 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page != MAP_FAILED) (void)::madvise(page, 1, MADV_COLD);
#endif
}

}  // namespace platform
