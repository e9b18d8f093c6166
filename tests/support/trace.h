// A trace of what a seeded run did, one line per event, compared with a stored digest.
// KELVARON_TRACE_OUT=<file> writes the lines out, to find where two engines part.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace test_support {

struct Trace {
  std::vector<std::string> lines;

  void add(std::string line) { lines.push_back(std::move(line)); }
  // FNV-1a over the lines, each ended by a newline.
  uint64_t digest() const {
    uint64_t h = 1469598103934665603ull;
    for (const std::string& l : lines) {
      for (unsigned char c : l) h = (h ^ c) * 1099511628211ull;
      h = (h ^ '\n') * 1099511628211ull;
    }
    return h;
  }
  void write_if_asked() const {
    const char* out = std::getenv("KELVARON_TRACE_OUT");
    if (!out) return;
    if (FILE* f = std::fopen(out, "w")) {
      for (const std::string& l : lines) std::fprintf(f, "%s\n", l.c_str());
      std::fclose(f);
    }
  }
};

}  // namespace test_support
