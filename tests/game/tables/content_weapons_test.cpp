// The weapon tables as authored: the hand weapons' rarity chains and snake towers, the
// attributes each attack reads, the weapon buff families, prices against the shop, the
// drop pools and preferences against the drawers and heroes, the monsters' weapons and the
// map hazards that the level tables place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/core/setting.h"
#include "started_setting.h"

using namespace kel;
using Json = nlohmann::ordered_json;

namespace {

// (setting_test.cpp keeps the console of this test program quiet.)

// The registry as the game starts; tests that change pools make their own.
const Setting& game() {
  static const std::unique_ptr<Setting> s = tables_test::started_setting();
  return *s;
}

struct Weapon {
  std::string key;
  const Json* row;
  const Json& operator[](const char* col) const { return (*row)[col]; }
  double attr(const char* name, double absent = NAN) const {
    const Json& a = (*row)["attr"];
    return a.contains(name) ? a[name].get<double>() : absent;
  }
  std::string path() const { return (*row)["path"].get<std::string>(); }
  bool hidden() const { return (*row)["hide"].get<int>() != 0; }
};

std::vector<Weapon> weapons(const Setting& s) {
  std::vector<Weapon> out;
  for (const auto& [key, row] : s.weapon.data) out.push_back({key.str(), row.get()});
  return out;
}

// The hand weapons a player can own (the towers are hidden rows of their own).
std::vector<Weapon> hand_weapons(const Setting& s) {
  std::vector<Weapon> out;
  for (const Weapon& w : weapons(s)) {
    if (!w.hidden()) out.push_back(w);
  }
  return out;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> texts(const Json& list) {
  std::vector<std::string> out;
  for (const Json& v : list) out.push_back(v.get<std::string>());
  return out;
}

std::size_t pool_size(const Setting& s, const std::string& drop_id, int rarity) {
  const RarityPool* pool = s.drop_pool.find(drop_id);
  const std::vector<WeightedPair>* pairs = pool ? pool->find(rarity) : nullptr;
  return pairs ? pairs->size() : 0;
}

int weight_of(const Setting& s, const std::string& drop_id, int rarity, const std::string& id) {
  const RarityPool* pool = s.drop_pool.find(drop_id);
  const std::vector<WeightedPair>* pairs = pool ? pool->find(rarity) : nullptr;
  if (!pairs) return -1;
  for (const WeightedPair& p : *pairs) {
    if (p.id == id) return p.weight;
  }
  return -1;
}

TEST(ContentWeapons, HandWeaponsComeInFiveRaritiesThatMergeUpwards) {
  const Setting& s = game();
  // Family "w-100FF" -> the rows by rarity.
  std::map<std::string, std::map<int, Weapon>> families;
  for (const Weapon& w : hand_weapons(s)) {
    ASSERT_EQ(w.key.size(), 8u) << w.key;
    const int rarity = w["rarity"].get<int>();
    EXPECT_EQ(w.key.back() - '0', rarity) << w.key << ": the last digit is the rarity";
    families[w.key.substr(0, 7)].emplace(rarity, w);
  }
  EXPECT_EQ(families.size(), 13u);
  for (const auto& [family, rows] : families) {
    SCOPED_TRACE(family);
    ASSERT_EQ(rows.size(), 5u);
    const Weapon& first = rows.begin()->second;
    for (const auto& [rarity, w] : rows) {
      const std::string next = rarity < 5 ? family + std::to_string(rarity + 1) : "";
      EXPECT_EQ(w["next_item_id"], next) << w.key;
      for (const char* col : {"name", "path", "damage_type", "weapon_type", "range_change", "drop_w_type",
                              "item_type_array", "chapter"}) {
        EXPECT_EQ(w[col], first[col]) << w.key << " " << col << ": a merge keeps the weapon";
      }
      EXPECT_GE(w.attr("weapon_damage"), first.attr("weapon_damage"));
      EXPECT_LE(w.attr("cd"), first.attr("cd"));
    }
    // The snake stick's towers: one hidden companion row per stick row.
    if (ends_with(first.path(), "snake_stick")) {
      for (const auto& [rarity, w] : rows) {
        const Json* tower = s.weapon.row(w.key + "0");
        ASSERT_NE(tower, nullptr) << w.key;
        EXPECT_EQ((*tower)["rarity"], rarity);
        EXPECT_EQ((*tower)["hide"], 1) << "a tower is no item";
        EXPECT_TRUE((*tower)["drop_pool"].empty());
        EXPECT_TRUE((*tower)["chapter"].empty());
        EXPECT_EQ((*tower)["next_item_id"], "");
      }
    }
  }
  // Only towers are hidden.
  for (const Weapon& w : weapons(s)) {
    if (w.hidden()) {
      EXPECT_TRUE(ends_with(w.path(), "snake_tower")) << w.key;
    }
  }
}

// What each weapon's attack and the fire cycle read from the row: the fire cycle always reads
// `cd` and `atk_range`; a weapon hit always rolls `hit_rate` and multiplies a crit by
// `crit_dam_rate`; the rest by the attack.
struct AttackNeeds {
  const char* scene_tail;
  std::vector<const char*> attrs;
};

TEST(ContentWeapons, EachAttackFindsTheAttributesItReads) {
  const AttackNeeds needs[] = {
      {"ak47", {"bullet_count"}},
      {"rifle", {"bullet_count"}},
      {"pistol", {"bullet_count", "division_count", "division_prob", "division_damage_rate", "division_distance"}},
      {"blow_arrow", {"bullet_count"}},
      {"boomerang", {"bullet_count", "bullet_scale"}},
      {"yoyo", {"rotate_speed", "bullet_scale", "alive_time", "bullet_count"}},
      {"light_gun",
       {"bullet_count", "alive_time", "effect_cd", "effect_speed", "attached_count", "init_rate", "effect_incr",
        "init_attached_rate", "effect_attached_incr"}},
      {"katana", {"scale", "alive_time", "bullet_scale"}},
      {"syringe", {"alive_time"}},
      {"nipper", {"alive_time", "scale"}},
      {"rod", {"alive_time", "scale"}},
      {"spray", {"effect_cd", "effect_speed", "alive_time", "bullet_scale"}},
      {"snake_stick", {"bullet_count", "effect_cd", "effect_speed", "alive_time"}},
      {"snake_tower", {"bullet_count"}},
  };
  const std::set<std::string> categories = {"range", "pierce", "melee", "poison", "blunt", "overtime", "area"};
  const std::set<std::string> damage_kinds = {"melee_damage",   "ranged_damage", "fire_damage",
                                              "eletric_damage", "water_damage",  "poison_damage"};
  std::set<std::string> scenes_seen;
  for (const Weapon& w : weapons(game())) {
    SCOPED_TRACE(w.key);
    const AttackNeeds* need = nullptr;
    for (const AttackNeeds& n : needs) {
      if (ends_with(w.path(), std::string("/") + n.scene_tail)) need = &n;
    }
    ASSERT_NE(need, nullptr) << "no attack known for " << w.path();
    scenes_seen.insert(need->scene_tail);
    for (const char* a : need->attrs) EXPECT_FALSE(std::isnan(w.attr(a))) << a;
    EXPECT_GT(w.attr("cd"), 0.0);
    EXPECT_GT(w.attr("atk_range"), 0.0);
    EXPECT_GE(w.attr("hit_rate"), 100.0) << "monsters have no dodge of their own; a weapon hit lands";
    EXPECT_GE(w.attr("crit_dam_rate"), 100.0) << "a crit never shrinks a hit";
    // Tick lengths are effect_cd / (weapon + wearer effect speed): the weapon's part is the base.
    if (!std::isnan(w.attr("effect_cd"))) {
      EXPECT_GE(w.attr("effect_speed"), 1.0);
    }
    if (!std::isnan(w.attr("bullet_count"))) {
      EXPECT_GE(w.attr("bullet_count"), 1.0);
    }
    if (!std::isnan(w.attr("bullet_scale"))) {
      EXPECT_GT(w.attr("bullet_scale"), 0.0);
    }
    if (!std::isnan(w.attr("scale"))) {
      EXPECT_GT(w.attr("scale"), 0.0);
    }
    EXPECT_EQ(damage_kinds.count(w["damage_type"].get<std::string>()), 1u);
    EXPECT_FALSE(w["atk_type_rate"].empty()) << "the hero's attributes add to every weapon's hit";
    EXPECT_FALSE(w["weapon_type"].empty());
    for (const std::string& t : texts(w["weapon_type"])) EXPECT_EQ(categories.count(t), 1u) << t;
  }
  EXPECT_EQ(scenes_seen.size(), std::size(needs)) << "every weapon scene has rows";
  // The melee carriers must have reached their end before their life is over: the syringe
  // stabs `atk_range` at 4000 px/s, the katana sweeps 200 px at 1500 px/s.
  for (const Weapon& w : hand_weapons(game())) {
    if (ends_with(w.path(), "/syringe")) {
      EXPECT_GT(w.attr("alive_time"), w.attr("atk_range") / 4000.0) << w.key;
    }
    if (ends_with(w.path(), "/katana")) {
      EXPECT_GT(w.attr("alive_time"), 200.0 / 1500.0) << w.key;
    }
  }
}

TEST(ContentWeapons, WeaponBuffFamiliesSitOnTheirWeapons) {
  const Setting& s = game();
  // Buff family "b-w-100FF" + rarity digit -> rarity digits that exist.
  std::map<std::string, std::set<int>> family_rows;
  for (const auto& [key, row] : s.buff.data) {
    const std::string k = key.str();
    if (k.rfind("b-w-", 0) == 0) family_rows[k.substr(4, 5)].insert(k.back() - '0');
  }
  ASSERT_EQ(family_rows.size(), 6u);
  std::set<std::string> carried;
  for (const Weapon& w : hand_weapons(s)) {
    const std::string digits = w.key.substr(2, 5);  // "100FF" of "w-100FFR"
    const int rarity = w["rarity"].get<int>();
    std::vector<std::string> own;
    for (const std::string& b : texts(w["buffs"])) {
      if (b.rfind("b-w-", 0) != 0) continue;
      EXPECT_EQ(b.substr(4, 5), digits) << w.key << " carries another weapon's buff " << b;
      own.push_back(b);
      carried.insert(b);
    }
    auto fam = family_rows.find(digits);
    if (fam == family_rows.end()) {
      EXPECT_TRUE(own.empty()) << w.key;
      continue;
    }
    // A graded family: the grade of the weapon's rarity; a single row: every rarity carries it.
    const int grade = fam->second.count(rarity) ? rarity : *fam->second.rbegin();
    EXPECT_EQ(own, std::vector<std::string>{"b-w-" + digits + std::to_string(grade)}) << w.key;
  }
  for (const auto& [key, row] : s.buff.data) {
    if (key.str().rfind("b-w-", 0) == 0) {
      EXPECT_EQ(carried.count(key.str()), 1u) << key.str() << " is carried by no weapon";
    }
  }
}

TEST(ContentWeapons, PricesFitTheShop) {
  // An offer costs price x 1.07^(stage - 1) x [0.8, 1.2]; a run starts with 30 gold.
  const double kStartGold = 30, kLeastFactor = 0.8;
  std::map<std::string, std::map<int, Weapon>> families;
  for (const Weapon& w : hand_weapons(game())) families[w.key.substr(0, 7)].emplace(w["rarity"].get<int>(), w);
  for (const auto& [family, rows] : families) {
    SCOPED_TRACE(family);
    EXPECT_LE(rows.at(1)["price"].get<int>() * kLeastFactor, kStartGold) << "a first weapon can be afforded";
    for (const auto& [rarity, w] : rows) {
      const double price = w["price"].get<int>(), sell = std::floor(w["sell_price"].get<double>());
      EXPECT_GT(sell, 0.0);
      EXPECT_LT(sell, std::floor(price * kLeastFactor)) << w.key << ": buying and selling loses gold";
      if (rarity < 5) {
        const Weapon& up = rows.at(rarity + 1);
        EXPECT_GT(up["price"].get<int>(), price);
        EXPECT_LT(std::floor(up["sell_price"].get<double>()), 2 * std::floor(price * kLeastFactor))
            << w.key << ": buying two, merging and selling loses gold";
      }
    }
  }
}

// A drawer table's rows ask (drop id, rarity) pairs: every group that can be drawn, every
// rarity whose base or luck weight is above 0.
struct Ask {
  std::string table;
  std::string row;
  std::string drop_id;
  int rarity;
};

std::vector<Ask> asks_of(const Setting& s, const char* table, const char* group_weights) {
  std::vector<Ask> out;
  const CfgTable* t = s.table(table);
  if (!t) return out;
  for (const auto& [key, rowp] : t->data) {
    const Json& row = *rowp;
    const Json& ids = row["drop_id_list"];
    for (std::size_t g = 0; g < ids.size(); ++g) {
      const bool drawn = row[group_weights].size() > g && row[group_weights][g].get<double>() > 0;
      const bool lucky = row.contains("base_lucky_w_list") && row["base_lucky_w_list"].size() > g &&
                         row["base_lucky_w_list"][g].get<double>() > 0;
      if (!drawn && !lucky) continue;
      const Json& base = row["drop_w_list"][g];
      const Json& luck = row["lucky_w_list"][g];
      for (std::size_t j = 0; j < base.size(); ++j) {
        const bool asked = base[j].get<double>() > 0 || (luck.size() > j && luck[j].get<double>() > 0);
        if (asked) out.push_back({table, key.str(), ids[g].get<std::string>(), static_cast<int>(j) + 1});
      }
    }
  }
  return out;
}

TEST(ContentWeapons, DrawsFromWeaponPoolsNeverComeUpEmpty) {
  auto s = tables_test::started_setting();
  // Drawers whose rarity draw has no fallback: the kill boxes, the shop, the beggar.
  std::vector<Ask> strict;
  for (auto [table, weights] : {std::pair{"normal_drop", "w_list"}, std::pair{"elite_drop", "w_list"},
                                std::pair{"refresh", "w_list"}, std::pair{"begger", "drop_pool_w_list"}}) {
    const std::vector<Ask> a = asks_of(*s, table, weights);
    strict.insert(strict.end(), a.begin(), a.end());
  }
  ASSERT_FALSE(strict.empty());
  // The demon takes one rarity lower when the drawn one is missing.
  const std::vector<Ask> demon = asks_of(*s, "demon", "drop_pool_w_list");
  // What the weapons fill: their own group at every rarity, and the low elite rarity of "d-4"
  // that no equipment has.
  auto weapon_filled = [](const Ask& a) { return a.drop_id == "d-1" || (a.drop_id == "d-4" && a.rarity == 2); };
  bool d4_low_asked = false;
  // These tables are the same for every difficulty; the pools depend on the run's chapter.
  for (int chapter = 1; chapter <= 5; ++chapter) {
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    s->enter_chapter(chapter);
    for (const Ask& a : strict) {
      if (!weapon_filled(a)) continue;
      d4_low_asked = d4_low_asked || a.drop_id == "d-4";
      // A box of a stage can take several items from one list, never the same twice.
      EXPECT_GE(pool_size(*s, a.drop_id, a.rarity), 8u)
          << a.table << " row " << a.row << ": " << a.drop_id << " rarity " << a.rarity;
    }
    for (const Ask& a : demon) {
      if (a.drop_id != "d-1") continue;
      EXPECT_GT(pool_size(*s, a.drop_id, a.rarity) + pool_size(*s, a.drop_id, a.rarity - 1), 0u)
          << "demon row " << a.row << " rarity " << a.rarity;
    }
    // The gate box takes a rarity its pool has; a bounty prize any item of its pool.
    const std::size_t weapons_in_pool =
        s->drop_no_rarity_pool.find("d-1") ? s->drop_no_rarity_pool.find("d-1")->size() : 0;
    for (const auto& [key, row] : s->gate_info.data) {
      if ((*row)["drop_id"] == "d-1") {
        EXPECT_GT(weapons_in_pool, 0u) << "gate " << key.str();
      }
    }
    for (const auto& [key, row] : s->reward.data) {
      if ((*row)["item_pool"] == "d-1") {
        EXPECT_GT(weapons_in_pool, 0u) << "bounty " << key.str();
      }
    }
    // The shop's one-rarity raise of a weapon offer (rarities 1 to 4 raise to 2 to 5).
    for (int r = 2; r <= 5; ++r) {
      EXPECT_GT(pool_size(*s, "d-up-buff", r), 0u) << "rarity " << r;
    }
  }
  EXPECT_TRUE(d4_low_asked) << "the elite boxes of the first stages ask d-4 at rarity 2";
}

TEST(ContentWeapons, EveryRunChapterCanDrawEveryHandWeapon) {
  for (const Weapon& w : hand_weapons(game())) {
    std::set<std::int64_t> chapters;
    for (const Json& c : w["chapter"]) chapters.insert(c.get<std::int64_t>());
    EXPECT_EQ(chapters, (std::set<std::int64_t>{1, 2, 3, 4, 5})) << w.key;
    EXPECT_NE(std::find(w["drop_pool"].begin(), w["drop_pool"].end(), "d-1"), w["drop_pool"].end()) << w.key;
  }
}

TEST(ContentWeapons, HeroesLeanTowardTheirStartWeapons) {
  auto s = tables_test::started_setting();
  for (const auto& [hero, row] : s->character.data) {
    SCOPED_TRACE("hero " + hero.str());
    s->enter_chapter(1);
    s->character_drop_fix(s->characters.find(hero)->drop_w_cfg);
    int most = 0, least = 1 << 30;
    for (const Weapon& w : hand_weapons(*s)) {
      if (w["rarity"] != 1) continue;
      const int weight = weight_of(*s, "d-1", 1, w.key);
      ASSERT_GT(weight, 100) << w.key << ": every hero likes weapons in general";
      most = std::max(most, weight);
      least = std::min(least, weight);
    }
    EXPECT_GT(most, least);
    for (const std::string& start : texts((*row)["weapon"])) {
      EXPECT_EQ(weight_of(*s, "d-1", 1, start), most) << start << " is among the weapons this hero likes best";
    }
  }
}

TEST(ContentWeapons, BuyingAWeaponRaisesItsTwinsAndItsStyle) {
  auto s = tables_test::started_setting();
  s->enter_chapter(1);
  const Weapon rifle{"w-100011", s->weapon.row("w-100011")};
  ASSERT_NE(rifle.row, nullptr);
  s->choose_drop_fix(texts(rifle["item_type_array"]));
  // Its twins rise the most; weapons and suits of the same style group a little; others not.
  const int twin = weight_of(*s, "d-1", 2, "w-100012") - 100;
  const int same_style = weight_of(*s, "d-1", 2, "w-100022") - 100;   // another ranged weapon
  const int other_style = weight_of(*s, "d-1", 2, "w-100042") - 100;  // a melee weapon
  const int ranged_suit = weight_of(*s, "d-4", 3, "e-100031") - 100;  // suit s-1000
  EXPECT_GT(twin, same_style);
  EXPECT_GT(same_style, 0);
  EXPECT_EQ(same_style, ranged_suit);
  EXPECT_EQ(other_style, 0);
  for (const Weapon& w : hand_weapons(*s)) {
    EXPECT_EQ(w["item_type_array"].size(), w["item_type_array_w"].size()) << w.key;
    EXPECT_GT(w["w_max"].get<int>(), 100) << w.key << ": purchases can raise it";
  }
}

TEST(ContentWeapons, MonstersWeaponsHaveWhatTheirHoldersRead) {
  const Setting& s = game();
  const Json* heal_gun = s.enemy_weapon.row("w-e-100002");
  ASSERT_NE(heal_gun, nullptr) << "the healer 1307 sets up its gun from this row";
  // Its fire interval and the reach of its search and of its heal bullets.
  EXPECT_GT((*heal_gun)["attr"]["cd"].get<double>(), 0.0);
  EXPECT_GT((*heal_gun)["attr"]["atk_range"].get<double>(), 0.0);
  for (const auto& [key, row] : s.enemy_weapon.data) {
    const ItemCfg* item = s.item_cfg.find(key.str());
    ASSERT_NE(item, nullptr) << key.str();
    EXPECT_EQ(item->item_type, ItemType::enemy_weapon);
    EXPECT_EQ(s.weapon.row(key), nullptr) << key.str() << " would shadow a hand weapon";
  }
}

TEST(ContentWeapons, MapHazardsHaveOneRowPerSceneAndLevelsUseThemSoundly) {
  const Setting& s = game();
  const std::set<std::string> scenes = {
      "projectiles/map_atk/bomb_barrel/bomb_barrel",     "projectiles/map_atk/disc_cutter/disc_cutter",
      "projectiles/map_atk/laser_emitter/laser_emitter", "projectiles/map_atk/nuclear_pipe/nuclear_pipe",
      "projectiles/map_atk/nuclear_pipe/pipe_cover",     "projectiles/map_atk/oil_fire_pool/oil_fire_pool",
      "projectiles/map_atk/steam_pipe/steam_pipe",       "projectiles/map_atk/uav/uav"};
  std::map<std::string, int> rows_per_scene;
  std::int64_t pipe_id = 0;
  for (const auto& [key, rowp] : s.weapon_detail.data) {
    const Json& row = *rowp;
    const std::string path = row["path"].get<std::string>();
    ++rows_per_scene[path];
    EXPECT_EQ(row["id"], key.as_int());
    const int index = row["index"].get<int>();
    EXPECT_TRUE(index == 0 || index == 1) << key.str() << ": the under-effect or the effect layer";
    // The spawn bounds are inset by 200 px per step on every side.
    EXPECT_GE(row["pos_type"].get<int>(), 0);
    EXPECT_LE(row["pos_type"].get<int>(), 1);
    if (ends_with(path, "/nuclear_pipe")) pipe_id = key.as_int();
  }
  for (const std::string& scene : scenes) EXPECT_EQ(rows_per_scene[scene], 1) << scene;
  EXPECT_EQ(rows_per_scene.size(), scenes.size());
  // Nuclear pipes take the four edge slots of a room and stay until the stage ends: a level
  // never places more than four, nor a repeating batch of them.
  for (const auto& [chapter, by_diff] : s.category_levels) {
    for (const auto& [diff, table] : by_diff) {
      for (const auto& [level, rowp] : table.data) {
        int pipes = 0;
        for (const Json& e : (*rowp)["map_weapon"]) {
          SCOPED_TRACE(table.name + " level " + level.str() + ": " + e.dump());
          ASSERT_TRUE(e.is_array() && e.size() == 4);
          EXPECT_GE(e[1].get<double>(), 0.0);
          EXPECT_LE(e[2][0].get<int>(), e[2][1].get<int>());
          EXPECT_GE(e[3].get<double>(), 0.0);
          if (e[0].get<std::int64_t>() == pipe_id) {
            EXPECT_EQ(e[1].get<double>(), 0.0) << "pipes come once";
            pipes += e[2][1].get<int>();
          }
        }
        EXPECT_LE(pipes, 4) << table.name << " level " << level.str();
      }
    }
  }
}

}  // namespace
