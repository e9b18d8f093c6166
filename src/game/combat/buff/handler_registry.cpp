/*
 * Slow side of handler dispatch: name look-up, registration and the reporting of calls that cannot
 * run. Registration goes through entry_for, and cached callers return to find once the generation
 * moves. A call reaches callable only after the inline test has failed.
 */
#include "game/combat/buff/handler_registry.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace kel {

namespace {
const char* arity_text(HandlerArity a) {
  switch (a) {
    case HandlerArity::two:
      return "2";
    case HandlerArity::four:
      return "4";
    case HandlerArity::two_to_four:
      return "2 to 4";
  }
  return "?";
}
}  // namespace

// Re-registering a name keeps its entry and generation, so caches see the new handler through the
// same pointer. The arity is shared by all receivers: the last registration sets it.
HandlerRegistry::Entry* HandlerRegistry::entry_for(std::string_view name, HandlerArity arity) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(name), Entry{}).first;
    generation_ = next_generation();
  }
  it->second.arity = arity;
  return &it->second;
}

const HandlerRegistry::Entry* HandlerRegistry::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

// The first value drawn is 1, so a default cache, at generation 0, starts out stale.
std::uint32_t HandlerRegistry::next_generation() {
  static std::uint32_t counter = 0;
  return ++counter;
}

const HandlerInfo* HandlerRegistry::known(std::string_view name) {
  const HandlerInfo* info = find_handler(name);
  if (!info) eng::log_error(eng::cat("buff handler '", name, "' is not in the list of known handlers; not registered"));
  return info;
}

bool HandlerRegistry::remove(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return false;
  entries_.erase(it);
  generation_ = next_generation();
  return true;
}

bool HandlerRegistry::first_time(NameSet& set, std::string_view name) {
  if (set.find(name) != set.end()) return false;
  set.emplace(name);
  return true;
}

// A name undefined on two receivers and also called with a wrong count adds 3.
int HandlerRegistry::reported() const {
  size_t n = wrong_arity_.size();
  for (const NameSet& s : undefined_) n += s.size();
  return static_cast<int>(n);
}

void HandlerRegistry::clear_reported() {
  wrong_arity_.clear();
  for (NameSet& s : undefined_) s.clear();
}

bool HandlerRegistry::callable(const Entry* e, std::string_view name, int values, int receiver, const char* label,
                               bool defined) {
  // Tested first because `e` may be null here; `defined` implies an entry, which the arity test
  // reads.
  if (!defined) {
    if (first_time(undefined_[receiver], name)) {
      eng::log_warning(eng::cat("buff handler '", name, "' is not defined on the ", label, "; the call does nothing"));
    }
    return false;
  }
  if (!takes_values(e->arity, values)) {
    if (first_time(wrong_arity_, name)) {
      eng::log_warning(eng::cat("buff handler '", name, "' takes ", arity_text(e->arity),
                                " values but was called with ", values, "; the call does nothing"));
    }
    return false;
  }
  return true;
}

}  // namespace kel
