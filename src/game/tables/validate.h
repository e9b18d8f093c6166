// Shared pieces of table checking (internal to the tables module): how problems are
// worded, what a reference may point to, and the checks that one table's meaning needs
// beyond its schema.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "game/tables/ordered_map.h"
#include "game/tables/table_loader.h"

namespace kel::tables_detail {

using Json = nlohmann::ordered_json;

// How much of a row key, a column path and the rest of a message is kept: a hostile row
// with megabyte strings must not write megabytes of log.
inline constexpr std::size_t kMaxKey = 60;
inline constexpr std::size_t kMaxColumn = 80;
inline constexpr std::size_t kMaxWhat = 240;

// The text cut to at most `max` bytes (at a character boundary) and marked with "...".
std::string clip_text(std::string_view text, std::size_t max);

// Words one problem as "<file>: row <key>, column <column>: <what>", each part clipped.
class Reporter {
 public:
  Reporter(std::vector<std::string>& out, std::string file) : out_(out), file_(std::move(file)) {}
  void file(const std::string& what) { out_.push_back(file_ + ": " + clip_text(what, kMaxWhat)); }
  void row(const std::string& key, const std::string& what) {
    out_.push_back(file_ + ": row " + clip_text(key, kMaxKey) + ": " + clip_text(what, kMaxWhat));
  }
  void cell(const std::string& key, const std::string& column, const std::string& what) {
    out_.push_back(file_ + ": row " + clip_text(key, kMaxKey) + ", column " + clip_text(column, kMaxColumn) + ": " +
                   clip_text(what, kMaxWhat));
  }
  std::size_t count() const { return out_.size(); }

 private:
  std::vector<std::string>& out_;
  std::string file_;
};

// What references may reach: the tables of the set and the derived vocabularies.
struct RefContext {
  const OrderedMap<std::string, TableSource>* tables = nullptr;
  std::unordered_set<std::string> items;   // keys of weapon, equip, treasure, enemy_weapon
  std::unordered_set<std::string> drops;   // drop ids joined by weapon, equip or treasure rows
  std::unordered_set<std::string> broken;  // tables that could not be read: refs to them are not judged

  // Whether `ref` names something references can point to.
  bool known_vocabulary(std::string_view ref) const;
  // "" when `v` is a valid value of the vocabulary `ref`, else what is wrong with it.
  std::string check(std::string_view ref, const Json& v, bool optional) const;
  // The same for a text value (a map key, a text cell).
  std::string check_text(std::string_view ref, const std::string& text) const;

 private:
  const TableSource* table(std::string_view ref) const;
  mutable std::string last_ref_;
  mutable const TableSource* last_table_ = nullptr;
};

// "text \"abc\"", "int 5", "real 2.5", "bool true", "map", "list", "null"; long texts clipped.
std::string describe(const Json& v);
// The value as JSON, clipped and at most a few levels deep: [1, [2, [...]], "abc..."].
std::string brief(const Json& v);
// A text from a row as a message quotes it: 'abc', clipped, control characters escaped.
std::string in_quotes(std::string_view text);
bool has_type(const Json& v, ColType t);

// Every number of a cell of the right type within the column's bounds; each one outside
// is reported as "out of range" at its place (column, column[i], column.key, ...).
void check_range(const ColumnDesc& col, const Json& v, const std::string& key, Reporter& report);

// The checks of one table that its schema cannot state (nested ids, handler names).
void check_table_meaning(const std::string& name, const TableSource& source, const RefContext& refs, Reporter& report);

}  // namespace kel::tables_detail
