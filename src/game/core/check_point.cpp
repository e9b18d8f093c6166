/*
 * Holds the run record in memory as one JSON dictionary and moves it to and from its file. `start`
 * loads the file once; `save` first pulls the live boxes and met monsters from callbacks, then
 * writes; `clear` swaps in a fresh record and saves that. `resume_problem` has to run before a
 * resume reads the record: it refuses wrong kinds and values first, and only then lets `sanitize`
 * drop ids without a row. The `refused_` flag carries a refusal to the next `clear`, which then
 * keeps the old file aside.
 */
#include "game/core/check_point.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/user_dir.h"
#include "game/core/constant.h"
#include "game/core/gd.h"
#include "game/core/progressive_saver.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/json_parse.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// The four box lists by box kind, in the order the settlement drops them.
struct BoxField {
  int box_type;
  const char* field;
};
// Drives the empty lists of `fresh_record`, the filling in `pre_save` and the order of
// `saved_boxes`; a box kind without a row here is not saved. A new field also belongs in
// `kListFields` and in the item lists of `sanitize`, or it goes unchecked.
constexpr BoxField kBoxFields[] = {
    {Constant::BOX_TYPE::GATE, "gatebox"},
    {Constant::BOX_TYPE::NORMAL, "normalbox"},
    {Constant::BOX_TYPE::ELITE, "elitebox"},
    {Constant::BOX_TYPE::REWARD, "rewardbox"},
};

// Fields that must be lists when present. A missing one passes, here and in the two tables below.
constexpr const char* kListFields[] = {"init_weapon", "shop_list", "demon_item_list", "gatebox",
                                       "normalbox",   "elitebox",  "rewardbox",       "accept_missions",
                                       "reward_tasks", "reward_data", "accept_tasks",  "upgrade_attrs",
                                       "bag"};
constexpr const char* kMapFields[] = {"round_data", "begger_seed_data", "wheel_seed_data", "equips", "treasures",
                                      "drop_pool_w"};
constexpr const char* kFlagFields[] = {"empty", "innerworld", "is_shop", "is_gamble", "is_begger", "is_demon", "is_wheel"};
constexpr const char* kEquipSlots[] = {"hat", "body", "glass", "waist", "shoe", "l", "r"};

// The first place (a dotted path) whose number is not finite or beyond the range.
std::optional<std::string> bad_number(const Json& v, const std::string& at) {
  if (v.is_number_float()) {
    const double x = v.get<double>();
    // The finite test is needed on its own: NaN compares false with everything, so the range test
    // alone would let it through.
    if (!std::isfinite(x) || std::abs(x) > CheckPoint::kMaxNumber) return at;
  } else if (v.is_number_integer()) {
    if (std::abs(static_cast<double>(v.get<int64_t>())) > CheckPoint::kMaxNumber) return at;
  } else if (v.is_number_unsigned()) {
    if (static_cast<double>(v.get<uint64_t>()) > CheckPoint::kMaxNumber) return at;
  } else if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      // The root comes in with an empty path, so its keys get no leading dot; a nested hit reads
      // like round_data.next_gate_list[2]. The first hit ends the walk.
      if (auto w = bad_number(*it, at.empty() ? it.key() : at + "." + it.key())) return w;
    }
  } else if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (auto w = bad_number(v[i], eng::cat(at, "[", i, "]"))) return w;
    }
  }
  return std::nullopt;
}

// A whole number (a real without a fraction counts), or none.
std::optional<int64_t> whole(const Json* v) {
  // 3.0 gives 3, while 3.5, the text "3" and a missing value give none.
  if (!v || !v->is_number()) return std::nullopt;
  const double x = v->get<double>();
  if (std::floor(x) != x) return std::nullopt;
  return static_cast<int64_t>(x);
}

std::string quoted(const Json* v) {
  if (!v) return "（无）";
  std::string s = v->is_string() ? v->get<std::string>() : v->dump();
  if (s.size() > 40) s = s.substr(0, 40) + "…";
  return "「" + s + "」";
}

// --- leaving out ids that name no row

bool known_item(const Setting& st, const Json& v) { return v.is_string() && st.item_cfg.find(v.get<std::string>()); }

void skipped(const char* field, const Json& v) {
  std::string s = v.is_string() ? v.get<std::string>() : v.dump();
  if (s.size() > 60) s = s.substr(0, 60) + "...";
  eng::log_warning(eng::cat("check point: ", field, " names '", s, "', which no table has; it is left out"));
}

// Drops the unknown entries of a list; with `keep_place` they become none instead, so
// that places (the bag, the demon's counter) keep their positions.
template <class Known>
void filter_list(Json& d, const char* field, bool keep_place, Known known) {
  Json* list = d.contains(field) ? &d[field] : nullptr;
  if (!list || !list->is_array()) return;
  // With x unknown, [a, x, b] becomes [a, none, b] under `keep_place` and [a, b] otherwise.
  Json out = Json::array();
  for (Json& v : *list) {
    // A none in a list with places is an empty place, not a bad id, so it passes without a log
    // line.
    if (v.is_null() && keep_place) {
      out.push_back(nullptr);
    } else if (known(v)) {
      out.push_back(std::move(v));
    } else {
      skipped(field, v);
      if (keep_place) out.push_back(nullptr);
    }
  }
  *list = std::move(out);
}

bool known_row(const CfgTable& t, const Json& id) {
  if (id.is_string()) return t.row(RowKey(id.get<std::string>())) != nullptr;
  if (auto n = whole(&id)) return t.row(RowKey(*n)) != nullptr;
  return false;
}

// Edits the record in place and expects its kinds to be checked already: `round_data` is indexed
// by name below, which throws on a list or a number.
void sanitize(Json& d, const Setting& st) {
  auto item = [&](const Json& v) { return known_item(st, v); };
  for (const char* f : {"init_weapon", "gatebox", "normalbox", "elitebox", "rewardbox"}) filter_list(d, f, false, item);
  filter_list(d, "bag", true, item);
  filter_list(d, "demon_item_list", true, item);
  filter_list(d, "upgrade_attrs", false, [&](const Json& v) { return v.is_string() && known_row(st.choose_attr, v); });
  filter_list(d, "accept_missions", false, [&](const Json& v) { return known_row(st.reward, v); });
  // An entry needs a bounty row first, then a known item or an empty text. The size test guards
  // the indexing after it.
  filter_list(d, "reward_tasks", false, [&](const Json& v) {
    if (!v.is_array() || v.size() < 2 || !known_row(st.reward, v[0])) return false;
    return (v[1].is_string() && v[1].get<std::string>().empty()) || known_item(st, v[1]);
  });
  filter_list(d, "reward_data", false, [&](const Json& v) {
    const Json* mission = cell_of(v, "mission_id");
    return mission && known_row(st.reward, *mission);
  });
  // A shop offer keeps its id, price and lock; the item's row comes from the catalogue.
  filter_list(d, "shop_list", true, [&](const Json& v) { return v.is_object() && known_item(st, v.value("id", Json())); });
  // After the filter an offer is either none or a dictionary with a known text id, which the plain
  // `get` below relies on.
  if (Json* shop = d.contains("shop_list") ? &d["shop_list"] : nullptr; shop && shop->is_array()) {
    for (Json& offer : *shop) {
      if (!offer.is_object()) continue;
      const ItemCfg* cfg = st.item_cfg.find(offer["id"].get<std::string>());
      // Overwrites whatever row the file carried, so the offer follows the tables now loaded.
      offer["cfg"] = cfg ? Json(cfg->row()) : Json::object();
    }
  }
  if (Json* equips = d.contains("equips") ? &d["equips"] : nullptr; equips && equips->is_object()) {
    Json out = Json::object();
    for (auto it = equips->begin(); it != equips->end(); ++it) {
      const bool slot = std::find(std::begin(kEquipSlots), std::end(kEquipSlots), it.key()) != std::end(kEquipSlots);
      if (!slot) {
        skipped("equips", Json(it.key()));
        continue;
      }
      if (!it->is_null() && !item(*it)) {
        skipped("equips", *it);
        // The slot stays, emptied; only an unknown slot name loses its whole entry.
        out[it.key()] = nullptr;
        continue;
      }
      out[it.key()] = *it;
    }
    *equips = std::move(out);
  }
  if (Json* treasures = d.contains("treasures") ? &d["treasures"] : nullptr; treasures && treasures->is_object()) {
    Json out = Json::object();
    for (auto it = treasures->begin(); it != treasures->end(); ++it) {
      // The key is the item, the value its copies: 0 and 999 are kept, while -1, 1.5 and 1000 cost
      // the entry. The test for none must precede the dereferences.
      if (!item(Json(it.key())) || !whole(&*it) || *whole(&*it) < 0 || *whole(&*it) > CheckPoint::kMaxCopies) {
        skipped("treasures", Json(it.key()));
        continue;
      }
      out[it.key()] = *whole(&*it);
    }
    *treasures = std::move(out);
  }
  Json& rd = d["round_data"];
  filter_list(rd, "next_gate_list", false, [&](const Json& v) { return known_row(st.gate_info, v); });
  // Gate 0 is accepted without a row. For a text id `whole` answers none, the -1 makes that count
  // as "not 0", and the id is looked up like any other.
  if (const Json* gate = cell_of(rd, "gate_id"); gate && whole(gate).value_or(-1) != 0 && !known_row(st.gate_info, *gate)) {
    skipped("gate_id", *gate);
    rd["gate_id"] = 0;
  }
  if (Json* timed = rd.contains("begger_buff") ? &rd["begger_buff"] : nullptr; timed && timed->is_object()) {
    for (auto it = timed->begin(); it != timed->end(); ++it) {
      // The key already exists, so the list is replaced in place and the iterator over `timed`
      // stays valid.
      filter_list(*timed, it.key().c_str(), false, [&](const Json& v) { return v.is_string() && known_row(st.buff, v); });
    }
  }
}

}  // namespace

CheckPoint::CheckPoint() : data_(std::make_unique<Json>(fresh_record())) {}
// Defined here because the header only forward-declares the JSON type, and `unique_ptr` needs the
// full type to delete it.
CheckPoint::~CheckPoint() = default;

Json CheckPoint::fresh_record() {
  Json r = Json::object();
  r["empty"] = true;
  r["diff"] = 1;
  r["character"] = "1001";
  r["innerworld"] = false;
  r["init_weapon"] = Json::array();
  // Holds no `chapter` yet, and `resume_problem` refuses a record without one, so it must be
  // filled before a save that is meant to be resumed.
  r["round_data"] = Json::object();
  r["level"] = 1;
  for (const char* f : {"is_shop", "is_gamble", "is_begger", "is_demon", "is_wheel"}) r[f] = false;
  r["shop_list"] = Json::array();
  r["demon_item_list"] = Json::array();
  r["begger_seed_data"] = Json::object();
  r["wheel_seed_data"] = Json::object();
  for (const BoxField& b : kBoxFields) r[b.field] = Json::array();
  r["accept_missions"] = Json::array();
  r["reward_tasks"] = Json::array();
  r["reward_data"] = Json::array();
  r["accept_tasks"] = Json::array();
  r["equips"] = Json::object();
  r["treasures"] = Json::object();
  r["position"] = Json::array({0.0, 0.0});
  r["upgrade_attrs"] = Json::array();
  r["bag"] = Json::array();
  r["refresh_count"] = 0;
  return r;
}

std::string CheckPoint::path() const { return eng::user_path(std::string(kFolder) + "/" + kFileName); }

void CheckPoint::start() {
  eng::ensure_dir(kFolder);
  load();
}

void CheckPoint::load() {
  const std::string file = path();
  std::optional<std::string> text = eng::read_file(file);
  if (!text) return;  // first start: no saved run
  if (!load_text(*text)) {
    eng::log_error(eng::cat("check point ", file, ": no saved run (the file is kept as .corrupt)"));
    // Otherwise the next `save` would write over the unreadable text.
    eng::keep_aside_corrupt(file);
  }
}

bool CheckPoint::load_text(const std::string& text) {
  Json record;
  const JsonReadResult r = read_json(text, record);
  // The flag judged the record being replaced; the new one has not been checked yet.
  refused_ = false;
  if (!r.ok || !record.is_object()) {
    eng::log_error(r.ok ? std::string("check point: not a record")
                        : eng::cat("check point: bad JSON at line ", r.line, ", column ", r.column, ": ", r.error));
    *data_ = fresh_record();
    return false;
  }
  *data_ = std::move(record);
  return true;
}

// A missing or non-boolean `empty` counts as data: {"empty": 1} passes here and is then refused by
// the flag check of `resume_problem`.
bool CheckPoint::has_data() const {
  const Json* e = cell_of(*data_, "empty");
  return data_->is_object() && !(e && e->is_boolean() && e->get<bool>());
}

// Changes memory only and leaves `empty` as it was; the values reach the file with the next
// `save`.
void CheckPoint::initial_status(int diff, const std::string& character, bool innerworld) {
  Json& d = *data_;
  d["diff"] = diff;
  d["character"] = character;
  d["innerworld"] = innerworld;
}

void CheckPoint::pre_save() {
  // Comes before the run file is written, so the monsters are handed over even when that write
  // then fails.
  if (progress_) {
    if (met_monsters_) progress_->add_monsters(met_monsters_());
    progress_->flush_if_changed();
  }
  Json& d = *data_;
  // Emptied even without a box source, so boxes from an earlier save neither linger nor get
  // doubled by the loop below.
  for (const BoxField& b : kBoxFields) d[b.field] = Json::array();
  if (!drop_boxes_) return;
  for (const SavedBox& box : drop_boxes_()) {
    for (const BoxField& b : kBoxFields) {
      if (b.box_type != box.box_type) continue;
      // Gate boxes [a] and [b] give gatebox [a, b], so `saved_boxes` later returns them as one
      // box.
      for (const std::string& id : box.items) d[b.field].push_back(id);
    }
  }
}

bool CheckPoint::save(bool empty) {
  pre_save();
  (*data_)["empty"] = empty;
  const std::string file = path();
  eng::ensure_dir(kFolder);
  // With `replace`, bytes that are not valid UTF-8 are substituted; the default handler would
  // throw instead.
  last_save_ok_ = eng::write_file_atomic(file, data_->dump(1, ' ', false, Json::error_handler_t::replace));
  if (last_save_ok_) {
    eng::log_info("save success!");
    // The file now holds this record, so no refused content is left to keep aside.
    refused_ = false;
    return true;
  }
  eng::log_error(eng::cat("check point: could not write ", file, "; the last saved run stays as it was"));
  if (Gd* g = gd_if_any()) g->show_tips(kSaveFailedToast, 3.0);
  return false;
}

bool CheckPoint::clear() {
  // A refused file is evidence of what went wrong: kept aside rather than overwritten.
  if (refused_) eng::keep_aside_corrupt(path());
  refused_ = false;
  *data_ = fresh_record();
  // `save` would otherwise ask the old source and put its boxes into the new record. The monster
  // source stays, so its monsters still reach the progress file.
  drop_boxes_ = {};
  return save(true);
}

std::optional<std::string> CheckPoint::resume_problem(const Setting& st) {
  Json& d = *data_;
  // Bypasses `refuse`: having no run is not a refusal, so a later `clear` has nothing to keep
  // aside.
  if (!has_data()) return std::string("没有可以继续的存档");
  auto refuse = [this](std::string why) -> std::optional<std::string> {
    refused_ = true;
    eng::log_error("check point: the saved run cannot be resumed: " + why);
    return "存档无法继续：" + why;
  };
  if (auto at = bad_number(d, "")) return refuse("数值超出范围（" + *at + "）");
  for (const char* f : kListFields) {
    if (d.contains(f) && !d[f].is_array()) return refuse(eng::cat(f, " 不是列表"));
  }
  for (const char* f : kMapFields) {
    if (d.contains(f) && !d[f].is_object()) return refuse(eng::cat(f, " 不是字典"));
  }
  for (const char* f : kFlagFields) {
    if (d.contains(f) && !d[f].is_boolean()) return refuse(eng::cat(f, " 不是真假值"));
  }
  const Json* character = cell_of(d, "character");
  if (!character || !character->is_string() || !st.character.row(RowKey(character->get<std::string>()))) {
    return refuse("英雄" + quoted(character) + "不存在");
  }
  const Json* rd = cell_of(d, "round_data");
  if (!rd || !rd->is_object()) return refuse("没有本局数据");
  const Json* chapter = cell_of(*rd, "chapter");
  if (!whole(chapter) || !st.chapter.row(RowKey(*whole(chapter)))) return refuse("章节" + quoted(chapter) + "不存在");
  const Json* level = cell_of(d, "level");
  // 1 and 20 pass; 0, 21 and 2.5 are refused. The test for none comes first, as the others
  // dereference the result.
  if (!whole(level) || *whole(level) < 1 || *whole(level) > kMaxLevel) return refuse("关卡" + quoted(level) + "不在 1 到 20 之间");
  const Json* diff = cell_of(d, "diff");
  if (!whole(diff) || *whole(diff) < 1 || *whole(diff) > kMaxDiff) return refuse("难度" + quoted(diff) + "不在 1 到 5 之间");
  for (const char* f : {"buff_data_list", "attr_rec", "begger_buff"}) {
    if (const Json* v = cell_of(*rd, f); v && !v->is_object()) return refuse(eng::cat("round_data.", f, " 不是字典"));
  }
  if (const Json* v = cell_of(*rd, "next_gate_list"); v && !v->is_array()) return refuse("round_data.next_gate_list 不是列表");
  // Runs after the last refusal, so a refused record stays as loaded. Entries dropped here leave
  // memory only; the file keeps them until the next `save`.
  sanitize(d, st);
  return std::nullopt;
}

std::vector<SavedBox> CheckPoint::saved_boxes() const {
  std::vector<SavedBox> out;
  for (const BoxField& b : kBoxFields) {
    SavedBox box{b.box_type, texts_of(*data_, b.field)};
    if (!box.items.empty()) out.push_back(std::move(box));
  }
  return out;
}

}  // namespace kel
