// Strict JSON reading for the data files: ordered objects, the position of a syntax error,
// and every key that an object repeats (a plain parse silently keeps one of the values,
// which would hide a copy-and-paste slip in a table).
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace kel {

struct DuplicateKey {
  // Where the repeating object sits: one entry per enclosing level, an object key or "[i]"
  // for a list position; empty for the document's top object.
  std::vector<std::string> path;
  std::string key;
};

struct JsonReadResult {
  bool ok = false;
  int line = 0;  // of a syntax error, 1-based
  int column = 0;
  std::string error;  // what went wrong, without the position
  std::vector<DuplicateKey> duplicates;
};

// Deeper documents are refused: copying, comparing and printing values recurse, and no
// data file needs more than a handful of levels.
inline constexpr std::size_t kMaxJsonDepth = 32;

// Parses `text` into `out`. On a syntax error (or past kMaxJsonDepth) `out` is left null and
// the result says where.
JsonReadResult read_json(const std::string& text, nlohmann::ordered_json& out);

}  // namespace kel
