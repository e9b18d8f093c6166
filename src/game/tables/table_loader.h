// Loading the configuration tables: each table's schema and rows are read from the data
// folder, parsed strictly and checked (columns, types, ids that must exist, handler names),
// and kept in memory as the table's definition. Every problem becomes one message naming
// file, row and column; nothing is thrown and nothing aborts: the caller decides what to do
// with a set that has problems (the game refuses to start).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/tables/cfg_table.h"
#include "game/tables/ordered_map.h"
#include "game/tables/schema.h"

namespace kel {

// The in-memory definition of one table: its schema and its rows as read.
struct TableSource {
  Schema schema;
  TableData rows;
  bool usable = false;  // the schema and the file could be read (the rows may still have problems)
};

class TableSet {
 public:
  // Reads data_dir/schema/<name>.json and data_dir/tables/<name>.json for every name and
  // checks all of them together (references reach across tables).
  static TableSet load(const std::string& data_dir, const std::vector<std::string>& names);
  // The text of a file by its path under a data folder ("schema/buff.json",
  // "tables/buff.json"); nullopt when there is none.
  using ReadFile = std::function<std::optional<std::string>(const std::string& relative_path)>;
  // The same, the files coming from `read` (a test's or a fuzzer's texts); a missing file is
  // reported with `root` + "/" + its path.
  static TableSet load_from(const ReadFile& read, const std::string& root, const std::vector<std::string>& names);
  // The same, shared: a second load of unchanged files (same folder, names, sizes and
  // modification times) in this process reuses the first one. Every registry of a test
  // run reads the same data; parsing it once keeps the suites fast.
  static std::shared_ptr<const TableSet> load_shared(const std::string& data_dir,
                                                     const std::vector<std::string>& names);

  const std::vector<std::string>& problems() const { return problems_; }
  bool ok() const { return problems_.empty(); }

  const TableSource* source(std::string_view name) const;
  // A table object with fresh copies of the rows; an empty table when the name is unknown
  // or could not be read.
  CfgTable create(std::string_view name) const;

 private:
  OrderedMap<std::string, TableSource> tables_;
  std::vector<std::string> problems_;
};

// The 29 tables that `Setting` holds as members, in its order.
const std::vector<std::string>& registry_table_names();
// The 30 level tables: levels<c><d> for c, d in 1..5, then levels1i<d>.
const std::vector<std::string>& level_table_names();
// Both lists together: everything the game loads.
std::vector<std::string> game_table_names();

}  // namespace kel
