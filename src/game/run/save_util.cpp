/*
 * Books a finished run into the career record, then grants the unlock rules which that record now
 * meets. The entry point game_over_save_data finds the player's run data and attributes, marks the
 * run as booked, has the statistics added, walks the rules and writes the career file last. The
 * order matters: rules are judged on totals that already include this run, and the single write
 * covers both the statistics and the unlocks. Run counters pass through one helper that turns
 * broken values into 0, so a damaged run cannot spoil a career total.
 */
#include "game/run/save_util.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/ecs/entity_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/core/gd.h"
#include "game/core/save_game.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// Career total <- run counter, added at every game over.
struct TotalFrom {
  const char* total;
  const char* counter;
};
constexpr TotalFrom kTotals[] = {
    {"career_money_add", "money_add"},
    {"career_money_cost", "money_cost"},
    {"career_kill_normal", "kill_normal"},
    {"career_kill_elite", "kill_elite"},
    {"career_reward_count", "reward_count"},
    {"career_black_store_count", "black_store_count"},
    {"career_poison_kill_c", "poison_k_c"},
    {"career_buy_e_c", "buy_e_c"},
    {"career_buy_w_c", "buy_w_c"},
    {"career_buy_t_c", "buy_t_c"},
    {"career_sell_e_c", "sell_e_c"},
    {"career_sell_w_c", "sell_w_c"},
    {"career_sell_t_c", "sell_t_c"},
    {"career_hp_lose", "hp_lose"},
    {"career_hp_add", "hp_add"},
    {"career_shop_buy_1", "shop_buy_1"},
    {"career_shop_buy_2", "shop_buy_2"},
    {"career_shop_buy_3", "shop_buy_3"},
    {"career_shop_buy_4", "shop_buy_4"},
    {"career_shop_buy_5", "shop_buy_5"},
    {"career_shop_buy_6", "shop_buy_6"},
    {"career_blind_count", "blind_count"},
    {"career_shop_cost", "shop_cost"},
    {"career_box", "box"},
};

// Per-run records of run counters: the record's middle name, the counter, and when each
// end moves.
enum class When { always, victory, never };
struct RecordFrom {
  // Only the middle part of the field name: upgrade_save_data puts "full_" before it and "_max" or
  // "_min" after it, so "hp_lose" moves full_hp_lose_max and full_hp_lose_min.
  const char* name;
  const char* counter;
  When max;
  When min;
};
// Kill maxima count on a lost run too, but minima wait for a victory, because a run lost early
// would otherwise leave a very low minimum behind. Poison kills keep a maximum and no minimum.
constexpr RecordFrom kRecords[] = {
    {"kill_normal", "kill_normal", When::always, When::victory},
    {"kill_elite", "kill_elite", When::always, When::victory},
    {"hp_lose", "hp_lose", When::victory, When::victory},
    {"hp_add", "hp_add", When::victory, When::victory},
    {"game_money_cost", "money_cost", When::victory, When::victory},
    {"game_money_add", "money_add", When::victory, When::victory},
    {"buy_t_c", "buy_t_c", When::victory, When::victory},
    {"buy_w_c", "buy_w_c", When::victory, When::victory},
    {"buy_e_c", "buy_e_c", When::victory, When::victory},
    {"sell_t_c", "sell_t_c", When::victory, When::victory},
    {"sell_w_c", "sell_w_c", When::victory, When::victory},
    {"sell_e_c", "sell_e_c", When::victory, When::victory},
    {"poison_k_c", "poison_k_c", When::victory, When::never},
};

bool moves(When w, bool victory) { return w == When::always || (w == When::victory && victory); }

// A counter of a live run; an edited or broken value counts as nothing, and no value goes
// past what a career may hold.
double counter(const C_RoundData& rd, const char* key) {
  // The finite test has to come before the clamp: NaN compares false with both bounds and would
  // pass through, and an infinity would turn into the limit instead of 0.
  const double v = rd.get_number(key);
  return std::isfinite(v) ? std::clamp(v, -LocalStorage::kMaxNumber, LocalStorage::kMaxNumber) : 0.0;
}

// Cuts the fraction and lifts negatives to 0, so 7.9 gives 7 and -3 gives 0. Callers pass values
// that went through counter(), which keeps NaN and infinities away from the cast.
int64_t whole_count(double v) { return static_cast<int64_t>(std::max(0.0, v)); }

// "1002-5": the hero key and the number.
std::optional<std::pair<std::string, int64_t>> hero_condition(std::string_view text) {
  // Splitting at the last dash lets the key hold dashes itself: "a-b-5" gives "a-b" and 5. A text
  // with no dash, nothing before it or no number after it gives none.
  const std::size_t dash = text.rfind('-');
  if (dash == std::string_view::npos || dash == 0) return std::nullopt;
  std::optional<int64_t> n = SaveUtil::threshold(text.substr(dash + 1));
  if (!n) return std::nullopt;
  return std::make_pair(std::string(text.substr(0, dash)), *n);
}

// The rules are walked again at every game over, so one bad table row would otherwise log the same
// line each time. Messages are told apart by their full text and remembered until the program
// ends.
void said_once(const std::string& what) {
  static std::vector<std::string> said;
  if (std::find(said.begin(), said.end(), what) != said.end()) return;
  said.push_back(what);
  eng::log_warning(what);
}

}  // namespace

// The text after the point is dropped unread, so "20000.7" also gives 20000. The end check refuses
// leftovers such as "12x", and a number too large for 64 bits gives none instead of a wrapped
// value.
std::optional<int64_t> SaveUtil::threshold(std::string_view text) {
  const std::string_view digits = text.substr(0, text.find('.'));
  int64_t v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return v;
}

void SaveUtil::upgrade_save_data(LocalStorage& record, const C_RoundData& rd, const C_RoleAttr& attr) {
  for (const TotalFrom& t : kTotals) record.add(t.total, counter(rd, t.counter));
  // These three kill counts are members of the run data rather than named counters, so the table
  // above cannot reach them.
  record.add("career_fire_kill_c", rd.fire_k_c);
  record.add("career_water_kill_c", rd.water_k_c);
  record.add("career_eletric_kill_c", rd.eletric_k_c);
  record.add("career_game_over_count", 1);

  const std::string& hero = attr.attr.character_key();
  const int64_t kills_normal = whole_count(counter(rd, "kill_normal"));
  const int64_t kills_elite = whole_count(counter(rd, "kill_elite"));
  // Without a hero key the run still counts in the totals, but no per-hero entry is made under an
  // empty name.
  if (!hero.empty()) {
    record.career_character_kill_normal_dic.add(hero, kills_normal);
    record.career_character_kill_elite_dic.add(hero, kills_elite);
  }

  const double max_stage = counter(rd, "max_stage");
  // The test for a stage count above 0 is needed because missing or broken counters may both read
  // as 0, and 0 == 0 would then pass for a victory.
  const bool victory = max_stage > 0 && counter(rd, "passed_stage") == max_stage;
  if (victory) {
    // A won run books at least difficulty 1 and chapter 1, even when its counter reads 0, and
    // never more than the game's limits.
    const int64_t diff = std::clamp<int64_t>(whole_count(counter(rd, "difficulty")), 1, LocalStorage::kMaxDifficulty);
    const int64_t chapter = std::clamp<int64_t>(whole_count(counter(rd, "chapter")), 1, LocalStorage::kMaxChapter);
    if (!hero.empty()) record.career_character_victory_dic.raise(hero, diff);
    record.raise("victory_difficulty", static_cast<double>(diff));
    record.raise("victory_chapter", static_cast<double>(chapter));
    record.add("career_victory_count", 1);
  }
  // Derived rather than counted, so it cannot drift from the other two: 10 game overs with 4
  // victories give 6. Both adds for this run must be done before this line; a career without a
  // victory yet counts 0 for the missing number.
  record.set_number("career_lose_count", record.number("career_game_over_count").value_or(0) -
                                             record.number("career_victory_count").value_or(0));

  for (const RecordFrom& r : kRecords) {
    const double v = counter(rd, r.counter);
    if (moves(r.max, victory)) record.raise(eng::cat("full_", r.name, "_max"), v);
    if (moves(r.min, victory)) record.lower(eng::cat("full_", r.name, "_min"), v);
  }
  if (victory) {
    record.raise("full_fire_k_c_max", rd.fire_k_c);
    record.raise("full_water_k_c_max", rd.water_k_c);
    record.raise("full_eletric_k_c_max", rd.eletric_k_c);
  }
  for (const std::string& a : career_record_attributes()) {
    const double v = attr.get_attr(a);
    // Attributes do not pass through counter(), so NaN and infinities are skipped here. As with
    // kills, the maximum moves on any run and the minimum only on a victory.
    if (!std::isfinite(v)) continue;
    record.raise("full_" + a + "_max", v);
    if (victory) record.lower("full_" + a + "_min", v);
  }
}

bool SaveUtil::rule_met(const LocalStorage& record, const Json& rule) {
  const std::vector<std::string> events = texts_of(rule, "unlock_event_type");
  const std::string condition = text_of(rule, "unlock_condition");
  if (events.empty()) return false;
  // These two events look up one hero's tally instead of a record field, and only when they stand
  // alone in the rule. "1002-5" under character_unlock needs an entry of at least 5 for hero 1002;
  // that tally is fed with the difficulty of won runs, not with a number of wins.
  if (events.size() == 1 && (events[0] == "character_unlock" || events[0] == "hero_normal_kill")) {
    std::optional<std::pair<std::string, int64_t>> c = hero_condition(condition);
    if (!c) {
      said_once(eng::cat("career rule ", int_of(rule, "career_id"), ": the condition '", condition,
                         "' is no hero-number pair"));
      return false;
    }
    const HeroTally& tally = events[0] == "character_unlock" ? record.career_character_victory_dic
                                                             : record.career_character_kill_normal_dic;
    std::optional<int64_t> v = tally.get(c->first);
    return v && *v >= c->second;
  }
  std::optional<int64_t> limit = threshold(condition);
  if (!limit) {
    said_once("career rule: the threshold '" + condition + "' is no number");
    return false;
  }
  // Several events are added together before the comparison: 60 and 45 meet a threshold of 100.
  // One unset field fails the whole rule, even if the others would reach the threshold alone.
  double sum = 0.0;
  for (const std::string& e : events) {
    if (!LocalStorage::has_number(e)) {
      said_once("career rule: '" + e + "' is no field of the career record");
      return false;
    }
    std::optional<double> v = record.number(e);
    if (!v) return false;  // an unset record meets nothing
    sum += *v;
  }
  return sum >= static_cast<double>(*limit);
}

std::optional<Json> SaveUtil::unlock(LocalStorage& record, const Setting& setting, std::string_view unlock_type,
                                     const std::string& unlock_id) {
  if (unlock_type == "item") {
    // The id is unlocked even when the item table has no row for it; the end-screen record then
    // shows rarity 1 with null res and cfg.
    LocalStorage::append_once(record.item_unlock, unlock_id);
    Json out = Json::object();
    out["id"] = unlock_id;
    const ItemCfg* cfg = setting.item_cfg.find(unlock_id);
    out["rarity"] = cfg ? cfg->rarity : 1;
    const Json* res = cfg ? cell_of(cfg->row(), "icon_res") : nullptr;
    out["res"] = res ? *res : Json();
    out["cfg"] = cfg ? Json(cfg->row()) : Json();
    return out;
  }
  if (unlock_type == "role") {
    LocalStorage::append_once(record.character_unlock, unlock_id);
    const Row* row = setting.character.row(RowKey(unlock_id));
    // A copy of the row, so the desc and rarity set below do not change the shared character
    // table.
    Json cfg = row ? Json(*row) : Json::object();
    cfg["desc"] = "";
    cfg["rarity"] = 1;
    Json out = Json::object();
    out["id"] = unlock_id;
    out["rarity"] = 1;
    out["res"] = row ? Json(text_of(*row, "icon_res")) : Json();
    out["cfg"] = std::move(cfg);
    return out;
  }
  if (unlock_type == "difficulty" || unlock_type == "chapter") {
    std::optional<int64_t> n = threshold(unlock_id);
    const int hi = unlock_type == "difficulty" ? LocalStorage::kMaxDifficulty : LocalStorage::kMaxChapter;
    if (!n || *n < 1 || *n > hi) {
      said_once(eng::cat("career unlock: ", unlock_type, " '", unlock_id, "' is out of range"));
      return std::nullopt;
    }
    int& open = unlock_type == "difficulty" ? record.difficulty_unlock : record.chapter_unlock;
    // Taking the larger value means a rule can open more but never close anything: with 5 open, a
    // rule for 3 leaves 5.
    open = std::max(open, static_cast<int>(*n));
  }
  return std::nullopt;
}

void SaveUtil::read_cfg_unlock(LocalStorage& record, const Setting& setting, C_RoundData* rd) {
  // Key order decides which rule's record comes first on the end screen.
  std::vector<std::pair<int64_t, const Row*>> rules;
  for (const auto& [key, row] : setting.unlock_info.data) {
    // The pointers are borrowed from the table, so it must stay unchanged during the walk. Rows
    // without an integer key are ordered by their career_id column instead.
    rules.emplace_back(key.is_int() ? key.as_int() : int_of(*row, "career_id"), row.get());
  }
  std::stable_sort(rules.begin(), rules.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, row] : rules) {
    if (record.is_rule_done(id) || !rule_met(record, *row)) continue;
    // The rule is marked as done whatever unlock returns, since difficulty and chapter unlocks
    // have no end-screen record to give.
    record.career_done.push_back(id);
    std::optional<Json> shown = unlock(record, setting, text_of(*row, "unlock_item_type"), text_of(*row, "unlock_item_id"));
    eng::log_info(eng::cat("career: rule ", id, " granted (", text_of(*row, "unlock_item_type"), " ",
                           text_of(*row, "unlock_item_id"), ")"));
    if (shown && rd) rd->round_unlock_list->push_back(std::move(*shown));
  }
}

bool SaveUtil::game_over_save_data(eng::EntityId player) {
  Services* s = services_if_any();
  Gd* g = s ? s->gd_if_any() : nullptr;
  if (!g) return false;
  eng::Entity* e = s->entities().find(player);
  C_RoundData* rd = e ? e->get<C_RoundData>() : nullptr;
  C_RoleAttr* attr = e ? e->get<C_RoleAttr>() : nullptr;
  if (!rd || !attr || rd->career_booked) return false;
  // The mark sits in the run's own data and is set before any total moves, so a repeated call
  // stops at the test above and cannot add the run twice.
  rd->career_booked = true;
  LocalStorage& record = g->saver.local_storage();
  upgrade_save_data(record, *rd, *attr);
  read_cfg_unlock(record, s->setting(), rd);
  g->saver.write();
  return true;
}

}  // namespace kel
