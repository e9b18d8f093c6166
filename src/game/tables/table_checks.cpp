// Checks that follow from what a table means rather than from its column types: handler
// names and the buff ids inside buff arguments, the group and hazard ids inside level
// entries, id pairs inside lists, ids whose table depends on another column, and drop ids
// of the tables whose schema predates the "drop" vocabulary.
#include <charconv>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/core/log.h"
#include "game/tables/handler_names.h"
#include "game/tables/validate.h"

namespace kel::tables_detail {

namespace {

// Gives nullptr for a row that is not an object as well as for an absent column, which check_rows
// already reports. A cell holding JSON null still gives a pointer, so callers test the type
// themselves.
const Json* cell(const Json& row, const char* column) {
  if (!row.is_object()) return nullptr;
  auto it = row.find(column);
  return it == row.end() ? nullptr : &*it;
}

// Argument keys whose values are buff ids (a list or a single id).
constexpr const char* kBuffListArgs[] = {"buffs", "buff_ids", "bomb_buffs"};
constexpr const char* kBuffIdArgs[] = {"buff_id", "check_buff", "fire_condition"};

// Argument keys that are absent are passed over; those present must hold ids that the buff table
// knows.
void check_buff(const TableSource& src, const RefContext& refs, Reporter& report) {
  for (const auto& [rk, ptr] : src.rows) {
    const std::string key = rk.str();
    const Json& row = *ptr;
    for (const char* col : {"up_func", "fire_func", "down_func"}) {
      const Json* f = cell(row, col);
      if (!f || !f->is_string()) continue;
      const std::string& name = f->get_ref<const std::string&>();
      // An empty name passes without a lookup.
      if (!name.empty() && !is_handler_name(name)) report.cell(key, col, "unknown handler " + in_quotes(name));
    }
    for (const char* col : {"up_func_args", "fire_func_args", "down_func_args"}) {
      const Json* args = cell(row, col);
      if (!args || !args->is_object()) continue;
      for (const char* arg : kBuffListArgs) {
        auto it = args->find(arg);
        if (it == args->end()) continue;
        // Names the place inside the cell: the second id of buffs in up_func_args is reported at
        // up_func_args.buffs[1].
        const std::string where = std::string(col) + "." + arg;
        if (!it->is_array()) {
          report.cell(key, where, "expected a list of buff ids, found " + describe(*it));
          continue;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
          std::string err = refs.check("buff", (*it)[i], false);
          if (!err.empty()) report.cell(key, eng::cat(where, "[", i, "]"), err);
        }
      }
      for (const char* arg : kBuffIdArgs) {
        auto it = args->find(arg);
        if (it == args->end()) continue;
        std::string err = refs.check("buff", *it, false);
        if (!err.empty()) report.cell(key, std::string(col) + "." + arg, err);
      }
    }
  }
}

// config: [[group id, interval], ...]; map_weapon: [[hazard id, delay, [least, greatest], damage], ...]
void check_levels(const TableSource& src, const RefContext& refs, Reporter& report) {
  for (const auto& [rk, ptr] : src.rows) {
    const std::string key = rk.str();
    if (const Json* config = cell(*ptr, "config"); config && config->is_array()) {
      for (std::size_t i = 0; i < config->size(); ++i) {
        const Json& e = (*config)[i];
        auto where = [i] { return eng::cat("config[", i, "]"); };
        // The size test must come before the indexing, because operator[] on a const JSON array
        // does no bounds check. [7, 1.5] passes, while [7.0, 1.5] fails since 7.0 is held as a
        // float and not as an integer.
        if (!e.is_array() || e.size() != 2 || !e[0].is_number_integer() || !e[1].is_number()) {
          report.cell(key, where(), "expected [group id, interval], found " + brief(e));
          continue;
        }
        std::string err = refs.check("group", e[0], false);
        if (!err.empty()) report.cell(key, where(), err);
      }
    }
    if (const Json* hazards = cell(*ptr, "map_weapon"); hazards && hazards->is_array()) {
      for (std::size_t i = 0; i < hazards->size(); ++i) {
        const Json& e = (*hazards)[i];
        auto where = [i] { return eng::cat("map_weapon[", i, "]"); };
        // The inner pair is tested the same way, outer to inner: [12, 3, [1, 2], 40] passes, and
        // [12, 3, 2, 40] fails at e[2].is_array() before e[2] is asked for its elements.
        if (!e.is_array() || e.size() != 4 || !e[0].is_number_integer() || !e[1].is_number() || !e[2].is_array() ||
            e[2].size() != 2 || !e[2][0].is_number_integer() || !e[2][1].is_number_integer() || !e[3].is_number()) {
          report.cell(key, where(), "expected [hazard id, delay, [least, greatest], damage], found " + brief(e));
          continue;
        }
        std::string err = refs.check("weapon_detail", e[0], false);
        if (!err.empty()) report.cell(key, where(), err);
      }
    }
    // Only the length is judged here; the types of the two factors are left alone.
    if (const Json* rate = cell(*ptr, "rate"); rate && rate->is_array() && rate->size() != 2) {
      report.cell(key, "rate", "expected [hit-point factor, attack factor]");
    }
  }
}

// buffs: [[buff id, stages], ...]
void check_begger(const TableSource& src, const RefContext& refs, Reporter& report) {
  for (const auto& [rk, ptr] : src.rows) {
    const Json* buffs = cell(*ptr, "buffs");
    if (!buffs || !buffs->is_array()) continue;
    for (std::size_t i = 0; i < buffs->size(); ++i) {
      const Json& e = (*buffs)[i];
      auto where = [i] { return eng::cat("buffs[", i, "]"); };
      // Here the id must be text, whereas the group and hazard ids of the level tables must be
      // integers.
      if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_number_integer()) {
        report.cell(rk.str(), where(), "expected [buff id, stages], found " + brief(e));
        continue;
      }
      std::string err = refs.check("buff", e[0], false);
      if (!err.empty()) report.cell(rk.str(), where(), err);
    }
  }
}

// The known drop ids come from the drop_pool lists that load_from gathers from weapon, equip and
// treasure, so those tables must be loaded before this runs.
void check_drop_ids(const TableSource& src, const RefContext& refs, Reporter& report) {
  for (const auto& [rk, ptr] : src.rows) {
    const Json* ids = cell(*ptr, "drop_id_list");
    if (!ids || !ids->is_array()) continue;
    for (std::size_t i = 0; i < ids->size(); ++i) {
      std::string err = refs.check(kRefDrop, (*ids)[i], false);
      if (!err.empty()) report.cell(rk.str(), eng::cat("drop_id_list[", i, "]"), err);
    }
  }
}

// unlock_item_id names an item, a hero, a difficulty or a chapter, as unlock_item_type says.
void check_unlock_info(const TableSource& src, const RefContext& refs, Reporter& report) {
  for (const auto& [rk, ptr] : src.rows) {
    const Json* type = cell(*ptr, "unlock_item_type");
    const Json* id = cell(*ptr, "unlock_item_id");
    if (!type || !id || !type->is_string() || !id->is_string()) continue;
    const std::string& t = type->get_ref<const std::string&>();
    const std::string& v = id->get_ref<const std::string&>();
    std::string err;
    if (t == "item") {
      err = refs.check(kRefItem, *id, false);
    } else if (t == "role") {
      err = refs.check("character", *id, false);
    } else if (t == "difficulty") {
      // Compared as exact text and not looked up in the difficulty table: "5" passes, "05" and "6"
      // do not.
      if (v != "1" && v != "2" && v != "3" && v != "4" && v != "5") err = "unknown difficulty " + in_quotes(v);
    } else if (t == "chapter") {
      std::int64_t n = -1;
      std::from_chars(v.data(), v.data() + v.size(), n);
      // The cell holds text, but the id is handed on as a JSON integer, so "3" is looked up as 3.
      err = refs.check("chapter", Json(n), false);
    } else {
      report.cell(rk.str(), "unlock_item_type", "unknown unlock kind " + in_quotes(t));
      // With no known kind there is no table to look the id up in, so just the kind is reported.
      continue;
    }
    if (!err.empty()) report.cell(rk.str(), "unlock_item_id", err);
  }
}

// Every pool id that the offer lists name must be the pool of some bounty row.
void check_mission_pool(const TableSource& src, const RefContext& refs, Reporter& report) {
  const TableSource* reward = refs.tables ? refs.tables->find(std::string("reward")) : nullptr;
  // If reward is not loaded, no pool can be judged; going on with an empty set would report every
  // id.
  if (!reward || !reward->usable) return;
  // Gathered once up front, so that each id costs one hash lookup instead of a scan of the reward
  // rows.
  std::unordered_set<std::string> pools;
  for (const auto& [rk, ptr] : reward->rows) {
    const Json* p = cell(*ptr, "pool");
    if (!p || !p->is_array()) continue;
    for (const Json& id : *p) {
      if (id.is_string()) pools.insert(id.get<std::string>());
    }
  }
  for (const auto& [rk, ptr] : src.rows) {
    if (!ptr->is_object()) continue;
    for (auto it = ptr->begin(); it != ptr->end(); ++it) {
      // rfind from position 0 is a prefix test: pool_id_3 matches and old_pool_id_3 does not. Any
      // column with the prefix is covered without being listed here.
      if (it.key().rfind("pool_id_", 0) != 0 || !it->is_array()) continue;
      for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& id = (*it)[i];
        // An id that is not a string can be in no pool, so it gets the same message.
        if (id.is_string() && pools.count(id.get<std::string>())) continue;
        report.cell(rk.str(), eng::cat(it.key(), "[", i, "]"), "no bounty row is in pool " + brief(id));
      }
    }
  }
}

// A gate with a box draws its rarities from the columns w_list<N> / lucky_w_list<N> of the
// stage drop rule, N being its drop_rule_idx.
void check_gate_info(const TableSource& src, const RefContext& refs, Reporter& report) {
  const TableSource* rule = refs.tables ? refs.tables->find(std::string("base_gate_stage_drop_rule")) : nullptr;
  if (!rule || !rule->usable) return;
  for (const auto& [rk, ptr] : src.rows) {
    const Json* drop = cell(*ptr, "drop_id");
    const Json* idx = cell(*ptr, "drop_rule_idx");
    // An empty drop_id means a gate with no box, which needs no rule.
    if (!drop || !idx || !drop->is_string() || drop->get_ref<const std::string&>().empty()) continue;
    if (!idx->is_number_integer()) continue;
    // Index 2 becomes "2" and asks for w_list2 and lucky_w_list2.
    const std::string n = idx->dump();
    for (const std::string& col : {"w_list" + n, "lucky_w_list" + n}) {
      // Asking the schema is enough, because check_rows reports a row that lacks a schema column.
      if (!rule->schema.column(col)) {
        report.cell(rk.str(), "drop_rule_idx", "base_gate_stage_drop_rule has no column " + col);
      }
    }
  }
}

}  // namespace

// Picks the extra checks by table name; other tables pass with none. load_from calls this after
// check_rows, whatever that reported, so cells may still have the wrong type here and the checks
// above test types again before they read a value.
void check_table_meaning(const std::string& name, const TableSource& source, const RefContext& refs, Reporter& report) {
  if (name == "buff") {
    check_buff(source, refs, report);
  } else if (name.rfind("levels", 0) == 0) {
    // The prefix takes in levels11 as well as levels1i3, but not level_pool, which lacks the s.
    check_levels(source, refs, report);
  } else if (name == "begger") {
    check_begger(source, refs, report);
  } else if (name == "normal_drop" || name == "elite_drop") {
    check_drop_ids(source, refs, report);
  } else if (name == "unlock_info") {
    check_unlock_info(source, refs, report);
  } else if (name == "mission_pool") {
    check_mission_pool(source, refs, report);
  } else if (name == "gate_info") {
    check_gate_info(source, refs, report);
  }
}

}  // namespace kel::tables_detail
