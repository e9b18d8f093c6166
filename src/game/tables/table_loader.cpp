// The tables module: reading, checking and holding the configuration tables (the loader,
// schema checking, `CfgTable` and the typed row helpers).
#include "game/tables/table_loader.h"

#include <filesystem>

#include <charconv>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "game/tables/attr_names.h"
#include "game/tables/json_parse.h"
#include "game/tables/validate.h"

namespace kel {

using tables_detail::describe;
using tables_detail::has_type;
using tables_detail::in_quotes;
using tables_detail::RefContext;
using tables_detail::Reporter;
using Json = nlohmann::ordered_json;

// Each name stands for two files, for buff schema/buff.json and tables/buff.json, and is also what
// a column's ref uses to point at the table. The list is built on the first call and lives until
// the program ends, so the reference stays good.
const std::vector<std::string>& registry_table_names() {
  static const std::vector<std::string> names = {"buff",          "character",    "weapon",
                                                 "choose_attr",   "exp",          "level_pool",
                                                 "equip",         "treasure",     "group",
                                                 "chapter",       "chapteri",     "monster",
                                                 "refresh",       "mission_pool", "reward",
                                                 "suit",          "normal_drop",  "elite_drop",
                                                 "gate_info",     "random_rule",  "base_gate_stage_drop_rule",
                                                 "unlock_info",   "difficulty",   "enemy_weapon",
                                                 "begger",        "demon",        "wheel",
                                                 "weapon_detail", "boss_diff"};
  return names;
}

const std::vector<std::string>& level_table_names() {
  // Gives 30 names: levels11 to levels55 from the two nested loops, then levels1i1 to levels1i5.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (int c = 1; c <= 5; ++c) {
      for (int d = 1; d <= 5; ++d) out.push_back(eng::cat("levels", c, d));
    }
    for (int d = 1; d <= 5; ++d) out.push_back(eng::cat("levels1i", d));
    return out;
  }();
  return names;
}

std::vector<std::string> game_table_names() {
  std::vector<std::string> out = registry_table_names();
  const auto& levels = level_table_names();
  out.insert(out.end(), levels.begin(), levels.end());
  return out;
}

namespace {

// Reads and parses one file; the reporter words its problems for the file.
bool read_document(const TableSet::ReadFile& read, const std::string& root, const std::string& path, Json& out,
                   Reporter& report, std::vector<DuplicateKey>& duplicates) {
  // read gets the path relative to the root; root itself only serves the message. An empty result
  // counts as a missing file.
  std::optional<std::string> text = read(path);
  if (!text) {
    report.file("missing file " + root + "/" + path);
    return false;
  }
  JsonReadResult r = read_json(*text, out);
  if (!r.ok) {
    report.file(eng::cat("bad JSON at line ", r.line, ", column ", r.column, ": ", r.error));
    return false;
  }
  // Repeated keys do not make the read fail. They go back to the caller, which knows whether a
  // path points at a row, a column or something deeper.
  duplicates = std::move(r.duplicates);
  return true;
}

// Puts a dot between names but none before an index: the path "7", "args", "[2]", "id" taken from
// 1 gives args[2].id. A from at or past the end gives an empty string.
std::string join_path(const std::vector<std::string>& path, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < path.size(); ++i) {
    if (!out.empty() && path[i].front() != '[') out += '.';
    out += path[i];
  }
  return out;
}

std::optional<std::int64_t> parse_int_key(const std::string& text) {
  std::int64_t n = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, n);
  if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
  // The round trip also turns down "-0" and leaves one spelling per number, so two different keys
  // cannot end up as the same row.
  if (std::to_string(n) != text) return std::nullopt;  // "01", "+1": not how keys are written
  return n;
}

void check_value(const ColumnDesc& col, const Json& v, const std::string& key, const RefContext& refs,
                 Reporter& report) {
  // Stops at a wrong type, since the steps below walk the value as the list or map its column
  // declares.
  if (!has_type(v, col.type)) {
    report.cell(key, col.name, eng::cat("expected ", col_type_name(col.type), ", found ", describe(v)));
    return;
  }
  tables_detail::check_range(col, v, key, report);
  // Takes the place either as ready text or as a callable. The callable runs only if there is a
  // problem, which spares building the text for each good cell.
  auto ref_problem = [&](auto&& where, std::string_view ref, const Json& value) {
    std::string err = refs.check(ref, value, col.optional);
    if (err.empty()) return;
    if constexpr (std::is_invocable_v<decltype(where)>) {
      report.cell(key, where(), err);
    } else {
      report.cell(key, where, err);
    }
  };
  switch (col.type) {
    case ColType::text:
    case ColType::integer:
      if (!col.ref.empty()) ref_problem(col.name, col.ref, v);
      break;
    case ColType::list:
      for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& e = v[i];
        // Places are only spelled out for a problem: this loop visits every cell.
        auto where = [&] { return col.name + "[" + std::to_string(i) + "]"; };
        if (col.of && !has_type(e, *col.of)) {
          report.cell(key, where(), eng::cat("expected ", col_type_name(*col.of), ", found ", describe(e)));
          continue;
        }
        // Elements such as nested lists are not looked up here; for some tables
        // check_table_meaning goes into them.
        if (!col.ref.empty() && (e.is_string() || e.is_number_integer())) ref_problem(where, col.ref, e);
      }
      break;
    case ColType::map:
      for (auto it = v.begin(); it != v.end(); ++it) {
        auto where = [&] { return col.name + "." + it.key(); };
        if (!col.keys.empty()) {
          // A bad map key does not stop the check of its value, so one entry can yield two
          // messages.
          std::string err = refs.check_text(col.keys, it.key());
          if (!err.empty()) report.cell(key, col.name, err);
        }
        if (col.values && !has_type(*it, *col.values)) {
          report.cell(key, where(), eng::cat("expected ", col_type_name(*col.values), ", found ", describe(*it)));
          continue;
        }
        if (!col.ref.empty() && (it->is_string() || it->is_number_integer())) ref_problem(where, col.ref, *it);
      }
      break;
    default:
      break;
  }
}

void check_rows(const TableSource& src, const RefContext& refs, Reporter& report) {
  const Schema& schema = src.schema;
  // The views point into the schema's column names, so the schema must not change while this index
  // is in use.
  std::unordered_map<std::string_view, std::size_t> index;
  for (std::size_t i = 0; i < schema.columns.size(); ++i) index.emplace(schema.columns[i].name, i);
  for (const auto& [rk, ptr] : src.rows) {
    const std::string key = rk.str();
    const Json& row = *ptr;
    if (!row.is_object()) {
      report.row(key, "a row must be an object of columns, found " + describe(row));
      continue;
    }
    bool complete = true;
    for (auto it = row.begin(); it != row.end(); ++it) {
      if (!index.count(it.key())) {
        report.row(key, "unknown column " + in_quotes(it.key()));
        complete = false;
      }
    }
    std::vector<const Json*> cells(schema.columns.size(), nullptr);
    for (auto it = row.begin(); it != row.end(); ++it) {
      auto f = index.find(it.key());
      if (f != index.end()) cells[f->second] = &*it;
    }
    for (std::size_t i = 0; i < schema.columns.size(); ++i) {
      if (!cells[i]) {
        report.row(key, "missing column '" + schema.columns[i].name + "'");
        complete = false;
      }
    }
    // A complete row has exactly the schema's columns, and parse_schema refuses repeated names, so
    // both sides are equally long and columns[i] stays in range. For a schema a, b, c and a row a,
    // c, b the message names c, where b is due, and the check stops there.
    if (complete) {
      std::size_t i = 0;
      for (auto it = row.begin(); it != row.end(); ++it, ++i) {
        if (it.key() != schema.columns[i].name) {
          report.row(key, "column " + in_quotes(it.key()) + " out of order: the schema puts '" + schema.columns[i].name +
                              "' there");
          break;
        }
      }
    }
    for (std::size_t i = 0; i < schema.columns.size(); ++i) {
      if (cells[i]) check_value(schema.columns[i], *cells[i], key, refs, report);
    }
  }
}

}  // namespace

namespace {
// What identifies the files a load read: their names, sizes and modification times.
std::string files_stamp(const std::string& data_dir, const std::vector<std::string>& names) {
  // The directory opens the stamp, so the same names under another directory do not match. The
  // order of names counts too.
  std::string stamp = data_dir;
  std::error_code ec;
  for (const std::string& name : names) {
    for (const char* dir : {"/schema/", "/tables/"}) {
      std::filesystem::path p = data_dir + dir + name + ".json";
      auto size = std::filesystem::file_size(p, ec);
      auto time = std::filesystem::last_write_time(p, ec);
      stamp += '|';
      stamp += name;
      // A file that is absent adds "?", so its later appearance changes the stamp.
      stamp += ec ? std::string("?") : std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
      ec.clear();
    }
  }
  return stamp;
}
}  // namespace

// Keeps one set: a call with another directory, name list or file state replaces it, while holders
// of the earlier pointer keep theirs alive. A set with problems is kept like any other.
std::shared_ptr<const TableSet> TableSet::load_shared(const std::string& data_dir,
                                                     const std::vector<std::string>& names) {
  static std::string cached_stamp;
  static std::shared_ptr<const TableSet> cached;
  // Taken before the files are read, so a change made during the load shows up as a different
  // stamp on the next call.
  std::string stamp = files_stamp(data_dir, names);
  if (cached && stamp == cached_stamp) return cached;
  cached = std::make_shared<const TableSet>(load(data_dir, names));
  cached_stamp = std::move(stamp);
  return cached;
}

TableSet TableSet::load(const std::string& data_dir, const std::vector<std::string>& names) {
  return load_from([&](const std::string& path) { return eng::read_file(data_dir + "/" + path); }, data_dir, names);
}

// Works in passes. First the documents are read and their rows stored; then the ids that
// references can reach are gathered; only then are references and rows checked, because a table
// may refer to one that comes later in names. Problems pile up in the set and do not stop the
// other tables.
TableSet TableSet::load_from(const ReadFile& read, const std::string& root, const std::vector<std::string>& names) {
  TableSet set;
  // Read every schema and every table.
  for (const std::string& name : names) {
    // Creates the entry before anything is read, so a table that fails stays in the set, unusable,
    // and can be told from a name that was never asked for.
    TableSource& src = set.tables_[name];
    const std::string schema_label = "schema/" + name + ".json";
    const std::string table_label = name + ".json";
    Reporter schema_report(set.problems_, schema_label);
    Reporter table_report(set.problems_, table_label);

    Json schema_doc;
    std::vector<DuplicateKey> dups;
    std::optional<Schema> schema;
    if (read_document(read, root, "schema/" + name + ".json", schema_doc, schema_report, dups)) {
      for (const DuplicateKey& d : dups) {
        std::string where = join_path(d.path, 0);
        schema_report.file("duplicate key " + in_quotes(d.key) + (where.empty() ? "" : " in " + where));
      }
      schema = parse_schema(schema_doc, schema_label, set.problems_);
      if (schema && schema->table != name) {
        schema_report.file("names the table \"" + schema->table + "\"");
        // Dropping the schema keeps rows from being judged by another table's columns.
        schema.reset();
      }
    }

    Json doc;
    dups.clear();
    // Read even when the schema failed, so problems of both files show up in one load.
    if (!read_document(read, root, "tables/" + name + ".json", doc, table_report, dups)) continue;
    for (const DuplicateKey& d : dups) {
      // The depth of the path tells what was repeated: none is a row key, one step is a column of
      // that row, and more is a key inside a cell.
      if (d.path.empty()) {
        table_report.file("duplicate row key " + in_quotes(d.key));
      } else if (d.path.size() == 1) {
        table_report.row(d.path[0], "duplicate column " + in_quotes(d.key));
      } else {
        table_report.cell(d.path[0], join_path(d.path, 1), "duplicate key " + in_quotes(d.key));
      }
    }
    if (!doc.is_object()) {
      table_report.file("a table must be a JSON object mapping row keys to rows");
      continue;
    }
    if (!schema) continue;
    src.schema = std::move(*schema);
    src.rows.reserve(doc.size());
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      RowKey key;
      if (src.schema.key_kind == KeyKind::integer) {
        std::optional<std::int64_t> n = parse_int_key(it.key());
        if (!n) {
          table_report.file("row key " + in_quotes(it.key()) + " is not a whole number");
          continue;
        }
        key = RowKey(*n);
      } else {
        key = RowKey(it.key());
      }
      if (src.rows.contains(key)) continue;  // reported as a duplicate above
      src.rows.assign(key, std::make_shared<Json>(std::move(*it)));
    }
    // Set last, so a table counts as usable only once it has a schema and its rows.
    src.usable = true;
  }

  // What references can reach.
  RefContext refs;
  refs.tables = &set.tables_;
  for (const auto& [name, src] : set.tables_) {
    // Marked so that references into a table that could not be loaded are not judged against its
    // missing rows.
    if (!src.usable) refs.broken.insert(name);
  }
  for (const char* t : {"weapon", "equip", "treasure", "enemy_weapon"}) {
    const TableSource* src = set.tables_.find(std::string(t));
    // Without all four item tables (a partial set, or one that could not be read) item
    // and drop ids cannot be judged.
    if (!src || !src->usable) {
      refs.broken.insert(std::string(kRefItem));
      refs.broken.insert(std::string(kRefDrop));
      continue;
    }
    // The keys of enemy_weapon count as items, but its drop pools are left out of the drop ids.
    const bool pooled = std::string_view(t) != "enemy_weapon";
    for (const auto& [rk, ptr] : src->rows) {
      refs.items.insert(rk.str());
      if (!pooled || !ptr->is_object()) continue;
      auto dp = ptr->find("drop_pool");
      if (dp == ptr->end() || !dp->is_array()) continue;
      for (const Json& d : *dp) {
        if (d.is_string()) refs.drops.insert(d.get<std::string>());
      }
    }
  }

  // Every schema's references must name something, then every row is checked.
  for (const auto& [name, src] : set.tables_) {
    if (!src.usable) continue;
    Reporter schema_report(set.problems_, "schema/" + name + ".json");
    for (const ColumnDesc& c : src.schema.columns) {
      for (const std::string* r : {&c.ref, &c.keys}) {
        if (!r->empty() && !refs.known_vocabulary(*r)) {
          schema_report.file("column " + c.name + ": refers to \"" + *r + "\", which is no table of the set");
        }
      }
    }
  }
  for (const auto& [name, src] : set.tables_) {
    if (!src.usable) continue;
    Reporter report(set.problems_, name + ".json");
    check_rows(src, refs, report);
    tables_detail::check_table_meaning(name, src, refs, report);
  }
  return set;
}

// A result other than nullptr may still be a table that failed to load, so check usable as create
// does.
const TableSource* TableSet::source(std::string_view name) const { return tables_.find(std::string(name)); }

CfgTable TableSet::create(std::string_view name) const {
  CfgTable t;
  t.name = std::string(name);
  const TableSource* src = source(name);
  // An unknown or unusable table gives an empty CfgTable that carries just the name asked for.
  if (!src || !src->usable) return t;
  t.key_kind = src->schema.key_kind;
  t.data.reserve(src->rows.size());
  // Each row is copied into a new object, so changes to the CfgTable do not reach this set, which
  // load_shared may have handed to others.
  for (const auto& [key, row] : src->rows) t.data.assign(key, std::make_shared<Json>(*row));
  return t;
}

}  // namespace kel
