// Typed reads of table rows. A loaded set has been checked, but the game still must not
// crash on a row it was handed in spite of problems (or a mod row), so these never throw:
// a missing column or a value of another kind gives the fallback.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

using Row = nlohmann::ordered_json;

// The cell of a column, or nullptr when the row is no object or lacks it.
const Row* cell_of(const Row& row, std::string_view column);

std::string text_of(const Row& row, std::string_view column, std::string_view fallback = "");
// The text in place, without a copy: valid while the row lives and the cell is unchanged
// (for names read on every hit, such as the attribute a chance grows with).
std::string_view view_of(const Row& row, std::string_view column);
// A whole number; a real is cut toward zero, a bool counts as 0 or 1.
std::int64_t int_of(const Row& row, std::string_view column, std::int64_t fallback = 0);
double real_of(const Row& row, std::string_view column, double fallback = 0.0);
// true for true or a non-zero number (the tables write their flags either way).
bool flag_of(const Row& row, std::string_view column);

// Lists: elements of another kind are skipped.
std::vector<std::string> texts_of(const Row& row, std::string_view column);
std::vector<std::int64_t> ints_of(const Row& row, std::string_view column);
std::vector<double> reals_of(const Row& row, std::string_view column);

// The same reads on a value rather than a row's column.
std::int64_t as_int(const Row& value, std::int64_t fallback = 0);
double as_real(const Row& value, double fallback = 0.0);

}  // namespace kel
