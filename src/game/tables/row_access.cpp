/*
 * Every reader here goes through cell_of, which walks the pairs of a row and hands back a pointer
 * to the cell inside it. The scalar readers then pass that cell to as_int or as_real, while the
 * list readers filter an array element by element into a new vector. No state is kept between
 * calls.
 */
#include "game/tables/row_access.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace kel {

const Row* cell_of(const Row& row, std::string_view column) {
  if (!row.is_object()) return nullptr;
  // Rows and argument maps are short: a plain walk over the pairs, sizes compared first,
  // costs a fraction of the container's own find (handlers read several cells per hit).
  for (const auto& [key, value] : row.get_ref<const Row::object_t&>()) {
    // The size test also guards memcmp, which reads column.size() bytes from both sides.
    if (key.size() == column.size() && std::memcmp(key.data(), column.data(), column.size()) == 0) return &value;
  }
  return nullptr;
}

std::int64_t as_int(const Row& v, std::int64_t fallback) {
  // Integers are tested before reals so that they never pass through a double, which is exact only
  // up to 2^53.
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) return static_cast<std::int64_t>(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  return fallback;
}

double as_real(const Row& v, double fallback) {
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  return fallback;
}

std::string text_of(const Row& row, std::string_view column, std::string_view fallback) {
  const Row* c = cell_of(row, column);
  return c && c->is_string() ? c->get<std::string>() : std::string(fallback);
}

std::string_view view_of(const Row& row, std::string_view column) {
  const Row* c = cell_of(row, column);
  // A missing cell, a cell of another kind and an empty text all give an empty view, so callers
  // can't tell them apart.
  return c && c->is_string() ? std::string_view(c->get_ref<const std::string&>()) : std::string_view();
}

std::int64_t int_of(const Row& row, std::string_view column, std::int64_t fallback) {
  const Row* c = cell_of(row, column);
  return c ? as_int(*c, fallback) : fallback;
}

double real_of(const Row& row, std::string_view column, double fallback) {
  const Row* c = cell_of(row, column);
  return c ? as_real(*c, fallback) : fallback;
}

bool flag_of(const Row& row, std::string_view column) {
  const Row* c = cell_of(row, column);
  // Read as a real, not an integer: 0.5 is true here, while as_int would cut it to 0.
  return c && as_real(*c, 0.0) != 0.0;
}

std::vector<std::string> texts_of(const Row& row, std::string_view column) {
  std::vector<std::string> out;
  const Row* c = cell_of(row, column);
  if (!c || !c->is_array()) return out;
  out.reserve(c->size());
  for (const Row& e : *c) {
    if (e.is_string()) out.push_back(e.get<std::string>());
  }
  return out;
}

std::vector<std::int64_t> ints_of(const Row& row, std::string_view column) {
  std::vector<std::int64_t> out;
  const Row* c = cell_of(row, column);
  if (!c || !c->is_array()) return out;
  out.reserve(c->size());
  for (const Row& e : *c) {
    // Booleans are no numbers to is_number, so [1, true, 2.7] gives {1, 2}.
    if (e.is_number()) out.push_back(as_int(e));
  }
  return out;
}

std::vector<double> reals_of(const Row& row, std::string_view column) {
  std::vector<double> out;
  const Row* c = cell_of(row, column);
  if (!c || !c->is_array()) return out;
  out.reserve(c->size());
  for (const Row& e : *c) {
    if (e.is_number()) out.push_back(e.get<double>());
  }
  return out;
}

}  // namespace kel
