// The release programs run on mimalloc: a build that links it but still allocates from the
// C library (a link order that lets libc's malloc win) would lose its locality silently.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifdef KELVARON_MIMALLOC
#include <mimalloc.h>
#endif

namespace {

TEST(Allocator, EveryKindOfAllocationComesFromMimalloc) {
#ifndef KELVARON_MIMALLOC
  GTEST_SKIP() << "built with the C library's allocator";
#else
  void* raw = std::malloc(48);
  auto node = std::make_unique<std::string>(200, 'x');  // operator new, and the string's buffer
  std::vector<double> grown(1000);
  struct alignas(64) Line { char bytes[64]; };
  auto aligned = std::make_unique<Line>();  // the over-aligned operator new nodes use
  EXPECT_TRUE(mi_is_in_heap_region(raw));
  EXPECT_TRUE(mi_is_in_heap_region(node.get()));
  EXPECT_TRUE(mi_is_in_heap_region(node->data()));
  EXPECT_TRUE(mi_is_in_heap_region(grown.data()));
  EXPECT_TRUE(mi_is_in_heap_region(aligned.get()));
  std::free(raw);
#endif
}

// Every program links the object that asks for large pages; losing it (a program target
// the link rule misses) would bring the TLB misses of a big world back without a sound.
TEST(Allocator, AsksForLargePagesUnlessTheEnvironmentSaysOtherwise) {
#ifndef KELVARON_MIMALLOC
  GTEST_SKIP() << "built with the C library's allocator";
#else
  if (std::getenv("MIMALLOC_LARGE_OS_PAGES") != nullptr) GTEST_SKIP() << "set by the environment";
  EXPECT_TRUE(mi_option_is_enabled(mi_option_large_os_pages));
#endif
}

}  // namespace
