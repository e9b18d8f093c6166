// Strict JSON reading for the data files: ordered objects, the position of a syntax error,
// and every key that an object repeats (a plain parse silently keeps one of the values,
// which would hide a copy-and-paste slip in a table).
#pragma once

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

// Parses `text` into `out`. On a syntax error `out` is left null and the result says where.
JsonReadResult read_json(const std::string& text, nlohmann::ordered_json& out);

}  // namespace kel
