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

// Words one problem as "<file>: row <key>, column <column>: <what>".
class Reporter {
 public:
  Reporter(std::vector<std::string>& out, std::string file) : out_(out), file_(std::move(file)) {}
  void file(const std::string& what) { out_.push_back(file_ + ": " + what); }
  void row(const std::string& key, const std::string& what) { out_.push_back(file_ + ": row " + key + ": " + what); }
  void cell(const std::string& key, const std::string& column, const std::string& what) {
    out_.push_back(file_ + ": row " + key + ", column " + column + ": " + what);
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

// "text \"abc\"", "int 5", "real 2.5", "bool true", "map", "list", "null"
std::string describe(const Json& v);
bool has_type(const Json& v, ColType t);

// The checks of one table that its schema cannot state (nested ids, handler names).
void check_table_meaning(const std::string& name, const TableSource& source, const RefContext& refs, Reporter& report);

}  // namespace kel::tables_detail
