// Linked into every program that runs on mimalloc (see the top-level CMakeLists.txt).
//
// A battle frame walks a few thousand nodes, shots, proxies and components spread over
// some megabytes of heap. In 4 KiB pages that is more pages than the TLB holds, and each
// miss costs a page walk on top of the cache miss; a bigger world pays it on a larger
// share of its reads. Asked for large pages, mimalloc marks the memory it maps from now on
// for transparent huge pages (2 MiB), or maps reserved huge pages where the system has
// them. Where neither is allowed the advice is refused and 4 KiB pages are used.
#include <mimalloc.h>

#include <cstdio>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

#ifdef __linux__
// The mapping mimalloc took before this ran (at the program's first allocation, while the
// libraries started) gets the same advice; most of a world is allocated into it. Found by
// the address of a block, among the process's own mappings.
void advise_mapping_holding(const void* block) {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return;
  const auto at = reinterpret_cast<unsigned long>(block);
  unsigned long from = 0, to = 0;
  char line[512];
  while (std::fgets(line, sizeof line, maps)) {
    if (std::sscanf(line, "%lx-%lx", &from, &to) == 2 && from <= at && at < to) {
      madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
      break;
    }
  }
  std::fclose(maps);
}
#endif

// mimalloc is a shared library of the program, so it has started (and read its
// MIMALLOC_* settings) before this runs; priority 101 runs it before the program's own
// static objects allocate.
[[gnu::constructor(101)]] void heap_in_large_pages() {
  if (std::getenv("MIMALLOC_LARGE_OS_PAGES") != nullptr) return;  // an explicit setting wins
  mi_option_enable(mi_option_large_os_pages);
#ifdef __linux__
  void* block = mi_malloc(16);
  advise_mapping_holding(block);
  mi_free(block);
#endif
}

}  // namespace
