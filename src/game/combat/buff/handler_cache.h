// A buff handler name resolved once by the registry, kept beside the name by callers that
// call it again and again (a buff's fire handler on every hit).
#pragma once

#include <cstdint>

namespace kel {

// The registry entry and the registry generation it was found in; a cache of another
// generation is looked up afresh.
struct HandlerCache {
  const void* entry = nullptr;
  std::uint32_t generation = 0;
};

}  // namespace kel
