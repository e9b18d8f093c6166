/*
 * Keeps the career record in memory and on disk. LocalStorage holds the values and converts them
 * to and from JSON, checking every field as it reads; SaveGame moves that text to and from the
 * file. The numeric fields share one vector, numbers_, whose slots follow career_fields, and names
 * reach their slot through field_index. load_saved fills the record once; a file with problems is
 * set aside and replaced by the repaired record. A failed write sets pending_, after which
 * retry_pending and finally the destructor try again.
 */
#include "game/core/save_game.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/io/file_util.h"
#include "engine/io/user_dir.h"
#include "game/core/gd.h"
#include "game/tables/json_parse.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// The run counters whose sums the record keeps, as "career_<name>" (the kill counters of
// the statuses are named differently in the run and in the record; see save_util.cpp).
constexpr const char* kTotals[] = {
    "career_money_add",     "career_money_cost",       "career_kill_normal",   "career_kill_elite",
    "career_reward_count",  "career_black_store_count", "career_poison_kill_c", "career_fire_kill_c",
    "career_water_kill_c",  "career_eletric_kill_c",   "career_buy_e_c",       "career_buy_w_c",
    "career_buy_t_c",       "career_sell_e_c",         "career_sell_w_c",      "career_sell_t_c",
    "career_hp_lose",       "career_hp_add",           "career_shop_buy_1",    "career_shop_buy_2",
    "career_shop_buy_3",    "career_shop_buy_4",       "career_shop_buy_5",    "career_shop_buy_6",
    "career_blind_count",   "career_shop_cost",        "career_box",           "career_game_over_count",
    "career_victory_count", "career_lose_count",
};

// Per-run records of run counters with both ends, and those with a maximum only.
constexpr const char* kCounterRecords[] = {
    "kill_normal", "kill_elite", "hp_lose",  "hp_add",   "game_money_cost", "game_money_add", "buy_t_c",
    "buy_w_c",     "buy_e_c",    "sell_t_c", "sell_w_c", "sell_e_c",
};
constexpr const char* kMaxOnlyRecords[] = {"poison_k_c", "fire_k_c", "water_k_c", "eletric_k_c"};

// The order made here fixes the slot of each field in numbers_ and the order of the keys in the
// file. Reading goes by name, so a new order does not spoil existing files, but a renamed field no
// longer finds its stored value.
std::vector<CareerField> make_fields() {
  std::vector<CareerField> f;
  for (const char* t : kTotals) f.push_back({t, CareerKind::total});
  f.push_back({"victory_difficulty", CareerKind::best});
  f.push_back({"victory_chapter", CareerKind::best});
  for (const std::string& a : career_record_attributes()) {
    // "speed" gives "full_speed_max" and "full_speed_min".
    f.push_back({"full_" + a + "_max", CareerKind::max_record});
    f.push_back({"full_" + a + "_min", CareerKind::min_record});
  }
  for (const char* c : kCounterRecords) {
    f.push_back({eng::cat("full_", c, "_max"), CareerKind::max_record});
    f.push_back({eng::cat("full_", c, "_min"), CareerKind::min_record});
  }
  for (const char* c : kMaxOnlyRecords) f.push_back({eng::cat("full_", c, "_max"), CareerKind::max_record});
  return f;
}

const std::unordered_map<std::string_view, std::size_t>& field_index() {
  static const std::unordered_map<std::string_view, std::size_t> index = [] {
    std::unordered_map<std::string_view, std::size_t> m;
    // The keys are views into the strings of this static table, so they stay valid as long as it
    // is unchanged. Views into a temporary list from make_fields would dangle.
    const auto& f = career_fields();
    for (std::size_t i = 0; i < f.size(); ++i) m.emplace(f[i].name, i);
    return m;
  }();
  return index;
}

// Whole numbers are written as integers, so a file reads as it was meant.
Json number_json(double v) {
  // The limit lies just below 2^53, up to which a double holds every whole number exactly, and
  // well inside int64_t. 3.0 is written as 3, 2.5 stays 2.5.
  if (std::floor(v) == v && std::abs(v) < 9.0e15) return Json(static_cast<int64_t>(v));
  return Json(v);
}

// --- reading a field: each gives the value, or a reason for the problem list

struct Reader {
  // A reference to the caller's result, so a Reader must not outlive it. problem only records the
  // text; the default stays because the caller then stores nothing.
  LocalStorage::ReadResult& out;
  void problem(const std::string& field, const std::string& why) {
    out.problems.push_back(field + ": " + why + "; it takes its default");
  }
};

std::optional<double> finite_number(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  const double x = v.get<double>();
  // NaN and infinity are refused along with numbers beyond the limit, so later casts and sums
  // start from bounded values.
  if (!std::isfinite(x) || std::abs(x) > LocalStorage::kMaxNumber) return std::nullopt;
  return x;
}

std::optional<int64_t> whole_in(const Json& v, int64_t lo, int64_t hi) {
  std::optional<double> x = finite_number(v);
  // Compared as doubles before the cast. With bounds 1 and 5, 3.0 gives 3, while 3.5, 0 and 6 give
  // nothing.
  if (!x || std::floor(*x) != *x || *x < static_cast<double>(lo) || *x > static_cast<double>(hi)) return std::nullopt;
  return static_cast<int64_t>(*x);
}

bool good_id_text(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  return !s.empty() && s.size() <= 64;
}

void read_texts(Reader& r, const Json& rec, const char* field, std::vector<std::string>& out) {
  auto it = rec.find(field);
  // A missing field is no problem: the list stays as it was, and nothing is reported.
  if (it == rec.end()) return;
  if (!it->is_array()) return r.problem(field, "not a list");
  bool dropped = false;
  for (const Json& v : *it) {
    if (out.size() >= LocalStorage::kMaxListLength || !good_id_text(v)) {
      dropped = true;
      continue;
    }
    // Repeats are merged silently; only unusable or surplus entries count as dropped.
    LocalStorage::append_once(out, v.get<std::string>());
  }
  if (dropped) r.out.problems.push_back(eng::cat(field, ": entries that are no ids were left out"));
}

void read_tally(Reader& r, const Json& rec, const char* field, int64_t lo, int64_t hi, HeroTally& out) {
  auto it = rec.find(field);
  if (it == rec.end()) return;
  if (!it->is_object()) return r.problem(field, "not a map");
  bool dropped = false;
  for (auto e = it->begin(); e != it->end(); ++e) {
    std::optional<int64_t> n = whole_in(*e, lo, hi);
    // Each entry is judged alone, so one bad count does not cost the other heroes theirs.
    if (!n || e.key().empty() || e.key().size() > 64 || out.entries().size() >= LocalStorage::kMaxListLength) {
      dropped = true;
      continue;
    }
    out.set(e.key(), *n);
  }
  if (dropped) r.out.problems.push_back(eng::cat(field, ": entries out of range were left out"));
}

}  // namespace

// --- the field tables

const std::vector<std::string>& career_record_attributes() {
  // These names become parts of file keys, so their spelling, "eletric_damage" included, has to
  // stay: a value stored under another spelling is skipped as unknown.
  static const std::vector<std::string> names = {
      "max_hp",       "atk_speed",     "regeneration", "hp_steal",       "damage_rate", "melee_damage",
      "ranged_damage", "eletric_damage", "fire_damage", "water_damage",   "poison_damage", "crit_rate",
      "crit_dam_rate", "speed",         "atk_range",    "lucky",          "def",         "hit_rate",
      "dodge",        "money_add",     "exp_rate",
  };
  return names;
}

const std::vector<CareerField>& career_fields() {
  // Built on the first call and kept until the program ends, which the views in field_index rely
  // on.
  static const std::vector<CareerField> fields = make_fields();
  return fields;
}

std::optional<std::size_t> career_field_index(std::string_view name) {
  const auto& index = field_index();
  auto it = index.find(name);
  if (it == index.end()) return std::nullopt;
  return it->second;
}

// --- HeroTally

std::optional<int64_t> HeroTally::get(std::string_view hero) const {
  // A linear search; entries keep the order in which heroes were first added, and to_text writes
  // them in that order.
  for (const auto& [k, v] : entries_) {
    if (k == hero) return v;
  }
  return std::nullopt;
}

void HeroTally::set(const std::string& hero, int64_t v) {
  for (auto& [k, value] : entries_) {
    if (k == hero) {
      value = v;
      return;
    }
  }
  entries_.emplace_back(hero, v);
}

// A hero without an entry starts from 0, and a sum below 0 is stored as 0: 3 plus -5 gives 0.
void HeroTally::add(const std::string& hero, int64_t v) {
  // Kept within what a file may hold, so the record always reads back as it was.
  set(hero, std::clamp<int64_t>(get(hero).value_or(0) + v, 0, kMax));
}

void HeroTally::raise(const std::string& hero, int64_t v) {
  std::optional<int64_t> now = get(hero);
  // A hero without an entry gets v whatever it is. Unlike in add, v is stored as given, so the
  // caller has to keep it in range.
  if (!now || *now < v) set(hero, v);
}

// --- LocalStorage

LocalStorage::LocalStorage() : numbers_(career_fields().size()) {
  // Totals and levels start at 0, but records start empty. A minimum that began at 0 would never
  // give way to a first run's 12, as lower replaces only larger values.
  for (std::size_t i = 0; i < numbers_.size(); ++i) {
    const CareerKind k = career_fields()[i].kind;
    if (k == CareerKind::total || k == CareerKind::best) numbers_[i] = 0.0;
  }
}

std::optional<double> LocalStorage::number(std::string_view field) const {
  std::optional<std::size_t> i = career_field_index(field);
  // Empty both for an unknown name and for a record that has no value yet; has_number tells the
  // two apart.
  return i ? numbers_[*i] : std::nullopt;
}

bool LocalStorage::has_number(std::string_view field) { return career_field_index(field).has_value(); }

// Every value stays one that the file's reader accepts: within the number limit, totals
// and levels not below 0, levels not above the last difficulty.
void LocalStorage::put(std::size_t i, double v) {
  // NaN or infinity leaves the slot as it was; the calling method still returns true, as the field
  // exists.
  if (!std::isfinite(v)) return;
  const CareerKind kind = career_fields()[i].kind;
  // Records may go negative, unlike totals and levels: adding -5 to a total of 3 stores 0.
  const double lo = kind == CareerKind::total || kind == CareerKind::best ? 0.0 : -kMaxNumber;
  const double hi = kind == CareerKind::best ? kMaxDifficulty : kMaxNumber;
  numbers_[i] = std::clamp(v, lo, hi);
}

bool LocalStorage::set_number(std::string_view field, std::optional<double> v) {
  std::optional<std::size_t> i = career_field_index(field);
  if (!i) return false;
  if (v) {
    put(*i, *v);
  } else {
    // An empty slot is written as null, which read_text accepts for records only.
    numbers_[*i] = std::nullopt;
  }
  return true;
}

bool LocalStorage::add(std::string_view field, double v) {
  std::optional<std::size_t> i = career_field_index(field);
  if (!i) return false;
  // An empty slot counts as 0. The sum goes through put, so it stops at the limit of its kind.
  put(*i, numbers_[*i].value_or(0.0) + v);
  return true;
}

bool LocalStorage::raise(std::string_view field, double v) {
  std::optional<std::size_t> i = career_field_index(field);
  if (!i) return false;
  // An empty record takes the first value whatever it is. The result tells only that the field
  // exists, not that the value rose.
  if (!numbers_[*i] || *numbers_[*i] < v) put(*i, v);
  return true;
}

bool LocalStorage::lower(std::string_view field, double v) {
  std::optional<std::size_t> i = career_field_index(field);
  if (!i) return false;
  // The mirror of raise: an empty minimum takes 12, a later 15 changes nothing, and 9 replaces it.
  if (!numbers_[*i] || *numbers_[*i] > v) put(*i, v);
  return true;
}

bool LocalStorage::is_hero_unlocked(std::string_view hero) const {
  return std::find(character_unlock.begin(), character_unlock.end(), hero) != character_unlock.end();
}

bool LocalStorage::is_item_unlocked(std::string_view item) const {
  return std::find(item_unlock.begin(), item_unlock.end(), item) != item_unlock.end();
}

bool LocalStorage::is_rule_done(int64_t career_id) const {
  return std::find(career_done.begin(), career_done.end(), career_id) != career_done.end();
}

bool LocalStorage::append_once(std::vector<std::string>& list, const std::string& id) {
  // The search keeps the list free of repeats and in the order of first arrival; false means the
  // id was already there.
  if (std::find(list.begin(), list.end(), id) != list.end()) return false;
  list.push_back(id);
  return true;
}

std::string LocalStorage::to_text() const {
  Json r = Json::object();
  r["uuid"] = uuid;
  r["item_unlock"] = item_unlock;
  r["character_unlock"] = character_unlock;
  r["difficulty_unlock"] = difficulty_unlock;
  r["chapter_unlock"] = chapter_unlock;
  r["career_done"] = career_done;
  const auto& fields = career_fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // An empty record is written as null, so its key stays in the file and reads back as empty.
    r[fields[i].name] = numbers_[i] ? number_json(*numbers_[i]) : Json();
  }
  auto tally = [](const HeroTally& t) {
    Json m = Json::object();
    for (const auto& [k, v] : t.entries()) m[k] = v;
    return m;
  };
  r["career_character_kill_normal_dic"] = tally(career_character_kill_normal_dic);
  r["career_character_kill_elite_dic"] = tally(career_character_kill_elite_dic);
  r["career_character_victory_dic"] = tally(career_character_victory_dic);
  // Indented by one space per level. Invalid UTF-8 in a text is replaced, because a strict dump
  // would throw and the save would be lost.
  return r.dump(1, ' ', false, Json::error_handler_t::replace);
}

// The record is reset first, so a field that is missing or refused holds its default and not a
// leftover. Fields are judged one by one: a bad value costs only itself, while text that is no
// JSON object costs the whole record.
LocalStorage::ReadResult LocalStorage::read_text(const std::string& text) {
  *this = LocalStorage();
  ReadResult out;
  Json rec;
  const JsonReadResult parsed = read_json(text, rec);
  if (!parsed.ok || !rec.is_object()) {
    out.problems.push_back(parsed.ok ? std::string("not a record")
                                     : eng::cat("bad JSON at line ", parsed.line, ", column ", parsed.column, ": ",
                                                parsed.error));
    // Even a failed read leaves a record with an id of its own.
    uuid = eng::uuid4();
    out.uuid_replaced = true;
    return out;
  }
  out.parsed = true;
  Reader r{out};

  if (auto it = rec.find("uuid"); it != rec.end() && it->is_string() && is_uuid4(it->get_ref<const std::string&>())) {
    uuid = it->get<std::string>();
  } else {
    // Only an id that is present but malformed is reported. A missing one is replaced quietly, yet
    // uuid_replaced still makes load_saved write the new id to disk.
    if (it != rec.end()) r.problem("uuid", "not a version-4 UUID");
    uuid = eng::uuid4();
    out.uuid_replaced = true;
  }
  read_texts(r, rec, "item_unlock", item_unlock);
  read_texts(r, rec, "character_unlock", character_unlock);
  auto level = [&](const char* field, int hi, int& dest) {
    auto it = rec.find(field);
    if (it == rec.end()) return;
    // Whole numbers only: 2.0 is taken as 2, while 2.5 and 0 are reported and leave dest at its
    // default.
    if (std::optional<int64_t> n = whole_in(*it, 1, hi)) {
      dest = static_cast<int>(*n);
    } else {
      r.problem(field, eng::cat("not a whole number from 1 to ", hi));
    }
  };
  level("difficulty_unlock", kMaxDifficulty, difficulty_unlock);
  level("chapter_unlock", kMaxChapter, chapter_unlock);
  if (auto it = rec.find("career_done"); it != rec.end()) {
    if (!it->is_array()) {
      r.problem("career_done", "not a list");
    } else {
      for (const Json& v : *it) {
        std::optional<int64_t> id = whole_in(v, 0, 1'000'000'000);
        // Repeats, values that are no ids and entries past the length limit are skipped without a
        // problem text.
        if (id && !is_rule_done(*id) && career_done.size() < kMaxListLength) career_done.push_back(*id);
      }
    }
  }

  // One pass over the file's entries (an ordered object finds by a linear search).
  const auto& fields = career_fields();
  for (auto it = rec.begin(); it != rec.end(); ++it) {
    std::optional<std::size_t> i = career_field_index(it.key());
    if (!i) continue;  // read above, or unknown (left out)
    const CareerKind kind = fields[*i].kind;
    const bool record = kind == CareerKind::max_record || kind == CareerKind::min_record;
    // Null is how to_text writes a record without a value. For a total or a level it goes on to
    // the check below and is reported.
    if (record && it->is_null()) continue;
    std::optional<double> x = finite_number(*it);
    if (kind == CareerKind::best) {
      std::optional<int64_t> n = whole_in(*it, 0, kMaxDifficulty);
      // Replaces the looser result from above, so a level of 2.5 ends up empty and is reported.
      x = n ? std::optional<double>(static_cast<double>(*n)) : std::nullopt;
    }
    if (!x || (kind == CareerKind::total && *x < 0)) {
      r.problem(fields[*i].name, "not a number in range");
      continue;
    }
    // Stored without put, since the checks above have already applied the same bounds.
    numbers_[*i] = *x;
  }
  const int64_t kMaxCount = static_cast<int64_t>(kMaxNumber);
  read_tally(r, rec, "career_character_kill_normal_dic", 0, kMaxCount, career_character_kill_normal_dic);
  read_tally(r, rec, "career_character_kill_elite_dic", 0, kMaxCount, career_character_kill_elite_dic);
  // These values are difficulty levels and not counts, so they start at 1 and end at the last
  // difficulty.
  read_tally(r, rec, "career_character_victory_dic", 1, kMaxDifficulty, career_character_victory_dic);
  return out;
}

// Accepts the lower-case form only: 36 characters with hyphens at 8, 13, 18 and 23. An upper-case
// id is refused, and read_text then gives the record a new one.
bool is_uuid4(std::string_view t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  // Position 14 is the version digit; position 19 carries the variant, whose two top bits 10 leave
  // only 8, 9, a and b.
  return t[14] == '4' && (t[19] == '8' || t[19] == '9' || t[19] == 'a' || t[19] == 'b');
}

// --- SaveGame

SaveGame::SaveGame() { check_dir(); }

SaveGame::~SaveGame() {
  // The last chance for a game over whose write failed.
  if (pending_) write();
}

void SaveGame::check_dir() const { eng::ensure_dir(kFolder); }

std::string SaveGame::get_save_path() const { return eng::user_path(std::string(kFolder) + "/" + kFileName); }

bool SaveGame::save_exists() const { return eng::file_exists(get_save_path()); }

std::optional<LocalStorage> SaveGame::load_savegame(LocalStorage::ReadResult* report) const {
  std::optional<std::string> text = eng::read_file(get_save_path());
  // When the file cannot be read, report is left untouched; when its text is bad, report is filled
  // although no record is returned.
  if (!text) return std::nullopt;
  LocalStorage record;
  LocalStorage::ReadResult r = record.read_text(*text);
  // Copied out first, because r is moved from on the next line.
  const bool parsed = r.parsed;
  if (report) *report = std::move(r);
  if (!parsed) return std::nullopt;
  return record;
}

bool SaveGame::write_savegame(const LocalStorage& record) {
  // Repeated before each write, so a folder removed while the game runs is made again.
  check_dir();
  const std::string path = get_save_path();
  if (eng::write_file_atomic(path, record.to_text())) {
    if (pending_) eng::log_info("career: the pending write went through");
    pending_ = false;
    return true;
  }
  eng::log_error(eng::cat("career: could not write ", path, "; it is tried again in a few seconds"));
  // Only the first failure in a row shows the toast, so this test must come before pending_ is
  // set.
  if (!pending_) {
    if (Gd* g = gd_if_any()) g->show_tips(kWriteFailedToast, 3.0);
  }
  pending_ = true;
  // The countdown starts again on every failure. The retry goes through write, so it saves
  // local_storage_ as it is then, with whatever changed in between.
  retry_in_ = kRetryFrames;
  return false;
}

bool SaveGame::write() { return write_savegame(local_storage_); }

void SaveGame::retry_pending() {
  // Counts calls, and only while a write is pending. With 3 left, two calls return and the third
  // writes.
  if (!pending_ || --retry_in_ > 0) return;
  write();
}

void SaveGame::load_saved() {
  // A second call does nothing; reading again would replace the progress in memory with the state
  // of the file.
  if (loaded_) return;
  loaded_ = true;
  const std::string path = get_save_path();
  eng::log_info("save_path: " + path);
  if (!save_exists()) {
    local_storage_ = LocalStorage();
    local_storage_.uuid = eng::uuid4();
    // Written now: an install that never finishes a run still keeps its id.
    write();
    return;
  }
  LocalStorage::ReadResult report;
  std::optional<LocalStorage> loaded = load_savegame(&report);
  for (const std::string& p : report.problems) eng::log_warning("career " + path + ": " + p);
  // Only a file without any complaint is used as it stands and not rewritten.
  if (loaded && report.problems.empty() && !report.uuid_replaced) {
    local_storage_ = std::move(*loaded);
    return;
  }
  // The record was readable but some fields were repaired, so what was good in it is kept.
  if (loaded) {
    local_storage_ = std::move(*loaded);
  } else {
    eng::log_error(eng::cat("career ", path, ": unreadable; a new career starts (the file is kept as .corrupt)"));
    local_storage_ = LocalStorage();
    local_storage_.uuid = eng::uuid4();
  }
  // The file as found is evidence of what went wrong; the repaired record replaces it.
  eng::keep_aside_corrupt(path);
  // Comes after the old file was set aside, since it writes to the same path. If it fails, the
  // usual retry takes over.
  write();
}

}  // namespace kel
