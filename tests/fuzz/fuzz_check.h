// What every fuzz target shares: a check that stops the run with a message (libFuzzer then
// keeps the input as a crash file), splitting an input into pieces, and a quiet engine log.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"

#define FUZZ_CHECK(cond, ...)                                                 \
  do {                                                                        \
    if (!(cond)) {                                                            \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, \
                   __LINE__);                                                 \
      fuzz::say(__VA_ARGS__);                                                 \
      std::abort();                                                           \
    }                                                                         \
  } while (0)

namespace fuzz {

inline void say() {}
inline void say(const std::string& what) { std::fprintf(stderr, "  %s\n", what.c_str()); }

// The pieces between separators, empty ones included ("a\n" gives "a" and "").
inline std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1)
    out.push_back(text.substr(from, at - from));
  out.push_back(text.substr(from));
  return out;
}

// Loaders log every problem they find; thousands of inputs a second would flood the run.
inline void quiet_log() {
  static const bool once = [] {
    eng::log::set_console(false);
    return true;
  }();
  (void)once;
}

}  // namespace fuzz
