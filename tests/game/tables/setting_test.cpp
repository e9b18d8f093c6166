// The registry: catalogue and pools per chapter and career, the weight rules of a run
// (hero preferences, purchases, shop offers), the tables created afresh at a run start,
// and the switched-off mod scan.
#include "game/core/setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "support/game_fixture.h"

using namespace kel;
using Json = nlohmann::ordered_json;

namespace {

// Every build prints its level table count; keep the test output readable.
class QuietConsole : public ::testing::Environment {
 public:
  // Runs once before the first test and not per test. The tests that count log lines still work
  // with the console off, because eng::log::Capture collects them separately.
  void SetUp() override { eng::log::set_console(false); }
  void TearDown() override { eng::log::set_console(true); }
};
// Registered during static initialisation, so it is in place before RUN_ALL_TESTS starts.
// GoogleTest takes ownership of the environment and deletes it; the pointer kept here exists so
// that the call runs.
const auto* const kQuiet = ::testing::AddGlobalTestEnvironment(new QuietConsole);

// A registry whose career has unlocked `unlocked` (changeable afterwards).
struct Registry {
  // The lambda captures `this` and reads `unlocked` on each call, so a test changes the career by
  // assigning to the member. For the same reason a Registry must stay where it was built: after a
  // move the lambda would still point at the old object.
  explicit Registry(std::vector<std::string> ids = {}) : unlocked(std::move(ids)) {
    s = std::make_unique<Setting>([this] { return unlocked; });
    s->start();
  }
  // Declared before `s`, so it is built first and destroyed last, and the lambda held by the
  // Setting has a list to read for as long as the Setting lives.
  std::vector<std::string> unlocked;
  std::unique_ptr<Setting> s;
};

// Ten pieces that stay out of the pools until the career unlocks them. All of them have rarity 6,
// which is why that count goes from 13 to 23 in the pool test below.
const std::vector<std::string> kHiddenEquip = {"e-300051", "e-300151", "e-300251", "e-300351", "e-300751",
                                               "e-301051", "e-301751", "e-301851", "e-302051", "e-302151"};

// Pairs of equipment rows in a drop id, by rarity.
std::map<int, int> equip_pairs(const Setting& s, const std::string& drop_id) {
  // Counts pairs, not distinct ids. A rarity without equipment gets no key, so comparing with a
  // whole map also proves that the rarities left out hold none. An unknown drop id gives the same
  // empty map as a drop id without equipment.
  std::map<int, int> out;
  const RarityPool* pool = s.drop_pool.find(drop_id);
  if (!pool) return out;
  for (const auto& [rarity, pairs] : *pool) {
    for (const WeightedPair& p : pairs) {
      // rfind with position 0 is a prefix test. An enemy weapon such as "w-e-100002" contains "e-"
      // but does not start with it, so it is not counted.
      if (p.id.rfind("e-", 0) == 0) ++out[rarity];
    }
  }
  return out;
}

// Looks through all three pool structures, the two that list bare ids and the one with weights. A
// false result therefore means that no draw from these pools can give the item, not merely that it
// has no weight.
bool in_any_pool(const Setting& s, const std::string& id) {
  for (const auto& [d, ids] : s.drop_no_rarity_pool) {
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
  }
  for (const auto& [r, ids] : s.item_pool) {
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
  }
  for (const auto& [d, rarities] : s.drop_pool) {
    for (const auto& [r, pairs] : rarities) {
      for (const WeightedPair& p : pairs) {
        if (p.id == id) return true;
      }
    }
  }
  return false;
}

// Every weight that the item's pairs hold, over all drop ids.
std::set<int> weights_of(const Setting& s, const std::string& id) {
  // The set folds equal weights together, so a comparison with a set of one value proves that the
  // item weighs the same in every drop id that has it. An item without pairs gives an empty set
  // and fails such a comparison instead of passing unnoticed.
  std::set<int> out;
  for (const auto& [d, rarities] : s.drop_pool) {
    for (const auto& [r, pairs] : rarities) {
      for (const WeightedPair& p : pairs) {
        if (p.id == id) out.insert(p.weight);
      }
    }
  }
  return out;
}

// Returns a pointer into the pool's own vector, so a write through it changes the registry. Take
// it again after enter_chapter() or reset(), which build the pools anew. Null when the drop id,
// the rarity or the item is not there.
WeightedPair* pair_of(Setting& s, const std::string& drop_id, int rarity, const std::string& id) {
  RarityPool* pool = s.drop_pool.find(drop_id);
  std::vector<WeightedPair>* pairs = pool ? pool->find(rarity) : nullptr;
  if (!pairs) return nullptr;
  for (WeightedPair& p : *pairs) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// The hero must exist in `characters`, as the result of find() is dereferenced at once. The
// reference points into the registry and is good for immediate use.
const DropWeights& hero_prefs(const Setting& s, const char* hero) { return s.characters.find(hero)->drop_w_cfg; }

TEST(SettingCatalogue, HoldsEveryItemRowWithItsKindAndId) {
  Registry r;
  const Setting& s = *r.s;
  // The catalogue is looked up by id, so the sum holds only while no id occurs in two of the four
  // tables.
  EXPECT_EQ(s.item_cfg.size(), s.weapon.size() + s.equip.size() + s.treasure.size() + s.enemy_weapon.size());
  // Weapons first, then equipment, treasures and enemy weapons, each in row order.
  EXPECT_EQ(s.item_cfg.at_index(0).first, s.weapon.data.at_index(0).first.str());
  // Indices start at 0, so the index equal to the number of weapons is the first equipment row.
  EXPECT_EQ(s.item_cfg.at_index(s.weapon.size()).first, "e-100031");
  // Enemy weapons are in the catalogue, so that they can be looked up like other items, but must
  // not reach a pool from which the player draws.
  const ItemCfg* gun = s.item_cfg.find("w-e-100002");
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->item_type, ItemType::enemy_weapon);
  EXPECT_EQ(gun->row()["item_type"], "enemy_weapon");
  EXPECT_EQ(gun->row()["item_id"], "w-e-100002");
  EXPECT_FALSE(in_any_pool(s, "w-e-100002"));
  // The catalogue's row is the table row plus its kind. The checks on both rows make sure that the
  // added field went into a separate row and not into the one the equipment table holds.
  const ItemCfg* piece = s.item_cfg.find("e-100031");
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->row()["item_type"], "equip");
  EXPECT_EQ(piece->row()["name"], (*s.equip.row("e-100031"))["name"]);
  EXPECT_FALSE(s.equip.row("e-100031")->contains("item_type")) << "the table row itself is left as it was";
  EXPECT_EQ(s.item_cfg.find("t-100018")->item_type, ItemType::treasure);
}

TEST(SettingPools, EquipmentPoolsPerChapterAndCareer) {
  Registry r;
  Setting& s = *r.s;
  // Start-up pools every unlocked row of every chapter.
  std::map<int, int> up = equip_pairs(s, "d-up-buff");
  // These totals follow from the equipment data, so adding a piece, or changing its rarity or
  // chapters, changes them. All chapters together give 125 pieces in each of the rarities 3 to 5;
  // chapter 1 alone gives 30.
  EXPECT_EQ(up, (std::map<int, int>{{1, 10}, {2, 30}, {3, 125}, {4, 125}, {5, 125}, {6, 13}}));
  EXPECT_EQ(equip_pairs(s, "d-141"), (std::map<int, int>{{3, 21}, {4, 21}, {5, 21}}));
  // A chapter-1 run with an empty career.
  s.enter_chapter(1);
  // Rarities 1 and 2 have no key here, so the comparison also proves that d-4 offers no equipment
  // of those rarities.
  EXPECT_EQ(equip_pairs(s, "d-4"), (std::map<int, int>{{3, 30}, {4, 30}, {5, 30}, {6, 13}}));
  EXPECT_EQ(equip_pairs(s, "d-141"), (std::map<int, int>{{3, 6}, {4, 6}, {5, 6}}));
  EXPECT_EQ(equip_pairs(s, "d-13"), (std::map<int, int>{{2, 3}, {6, 2}}));
  // Unlocking the ten hidden pieces shows at the next run start, not before.
  r.unlocked = kHiddenEquip;
  // The career has changed but the pools have not: the unlocked ids are taken in when the pools
  // are built, so a run under way keeps the pools it began with.
  EXPECT_EQ(equip_pairs(s, "d-4")[6], 13);
  s.enter_chapter(1);
  // 13 pieces from before plus the ten unlocked ones.
  EXPECT_EQ(equip_pairs(s, "d-4")[6], 23);
  s.reset();
  // reset() goes back to the pools of all chapters and asks for the unlocked ids again: rarities 3
  // to 5 are at 125 as after start(), while rarity 6 holds 23 instead of 13.
  EXPECT_EQ(equip_pairs(s, "d-up-buff"), (std::map<int, int>{{1, 10}, {2, 30}, {3, 125}, {4, 125}, {5, 125}, {6, 23}}));
  // A chapter without equipment.
  s.enter_chapter(2);
  // An empty result also shows that entering a chapter replaces the earlier pools; pieces left
  // over from the reset() above would appear here.
  EXPECT_TRUE(equip_pairs(s, "d-up-buff").empty());
}

TEST(SettingPools, HiddenItemsJoinThePoolsAtTheBuildAfterTheirUnlock) {
  Registry r;
  Setting& s = *r.s;
  // The catalogue holds the hidden piece from the start, so its absence from the pools comes from
  // the lock and not from a missing row.
  ASSERT_NE(s.item_cfg.find("e-300051"), nullptr);
  EXPECT_FALSE(in_any_pool(s, "e-300051"));
  r.unlocked = {"e-300051"};
  EXPECT_FALSE(in_any_pool(s, "e-300051"));
  s.enter_chapter(1);
  EXPECT_TRUE(in_any_pool(s, "e-300051"));
  // in_any_pool() says only that the piece is somewhere; this pins down one place, at the head of
  // the rarity 6 list of d-300.
  EXPECT_EQ(s.drop_pool.find("d-300")->find(6)->front().id, "e-300051");
}

TEST(SettingPools, ItemsWithoutChapterAreInThePoolsOnlyForAllChapters) {
  Registry r;
  Setting& s = *r.s;
  const std::string piece = "e-100931";  // suit s-1009, chapter []
  // Guards the premise: if the data gave this piece a chapter, the checks below would test
  // something else.
  ASSERT_EQ(s.item_cfg.find(piece)->chapter, std::vector<std::int64_t>{});
  EXPECT_TRUE(in_any_pool(s, piece));
  s.enter_chapter(1);
  EXPECT_FALSE(in_any_pool(s, piece));
  // The chapter filter applies to the pools alone. The catalogue keeps the piece, so lookups by id
  // still work during a chapter run.
  EXPECT_NE(s.item_cfg.find(piece), nullptr);
  s.reset();
  EXPECT_TRUE(in_any_pool(s, piece));
}

TEST(SettingPools, LevelUpAndBountyPools) {
  Registry r;
  const Setting& s = *r.s;
  std::vector<int> rarities;
  for (const auto& [rarity, pairs] : s.lv_attr_pool) {
    rarities.push_back(rarity);
    // Several rows of one rarity may share an attribute name, so the names go into a set and the
    // distinct ones are counted, not the pairs.
    std::set<std::string> attrs;
    for (const WeightedPair& p : pairs) {
      const Row* row = s.choose_attr.row(p.id);
      ASSERT_NE(row, nullptr) << p.id;
      EXPECT_EQ((*row)["attr_rarity"], rarity);
      EXPECT_EQ((*row)["attr_w"], p.weight);
      attrs.insert((*row)["attr_name"].get<std::string>());
    }
    EXPECT_GT(attrs.size(), 4u) << "a set of four choices needs more distinct attributes in every rarity";
  }
  // Compares a vector and not a set, so the pool must also be walked in ascending order of rarity.
  EXPECT_EQ(rarities, (std::vector<int>{1, 2, 3, 4, 5}));
  std::size_t missions = 0;
  for (const auto& [pool, ids] : s.reward_mission_pool) {
    for (std::int64_t id : ids) {
      const Row* row = s.reward.row(id);
      ASSERT_NE(row, nullptr);
      const Json& pools = (*row)["pool"];
      EXPECT_NE(std::find(pools.begin(), pools.end(), pool), pools.end());
      // A reward listed in two pools is counted once in each, so the total may exceed the number
      // of rows; hence the comparison below is "at least".
      ++missions;
    }
  }
  EXPECT_GE(missions, s.reward.size());
}

// One call of not_buy_down_w(): `weight` is written into the pair beforehand and `expected` is
// read from it afterwards.
struct DecayCase {
  const char* drop_id;
  int rarity;
  const char* item;
  int weight;
  int expected;
};

TEST(SettingWeights, OfferDecay) {
  Registry r;
  Setting& s = *r.s;
  // The cases fit a step of 200 for rarity 1, 600 for rarity 3 and 1200 for rarity 6, taken only
  // from weights above 400. A result below 0 becomes 200: 500 - 600 = -100 gives 200, while 600 -
  // 600 = 0 stays 0. 1050 - 600 gives 450 and 1300 - 1200 gives 100.
  const DecayCase cases[] = {
      {"d-3", 1, "e-200011", 500, 300},  // 500 - 200
      {"d-3", 3, "e-100631", 500, 200},  // -100 is below 0
      {"d-3", 1, "e-200011", 400, 400},  // not above 400
      {"d-3", 1, "e-200011", 401, 201},  {"d-3", 3, "e-100631", 1050, 450},
      {"d-3", 3, "e-100631", 600, 0},                                       // exactly 0 stays 0
      {"d-4", 6, "e-300451", 1300, 100}, {"d-4", 6, "e-300451", 100, 100},  // the base weight is never lowered
  };
  for (const DecayCase& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " at " + std::to_string(c.weight));
    WeightedPair* p = pair_of(s, c.drop_id, c.rarity, c.item);
    ASSERT_NE(p, nullptr);
    // Several cases share one pair, so each sets its own starting weight and does not depend on
    // the result of the case before it.
    p->weight = c.weight;
    s.not_buy_down_w(c.item, c.drop_id, c.rarity);
    EXPECT_EQ(p->weight, c.expected);
  }
  // Only the pool and rarity of the offer move; an unknown drop id or rarity changes nothing.
  WeightedPair* here = pair_of(s, "d-3", 1, "e-200011");
  WeightedPair* elsewhere = pair_of(s, "d-16", 1, "e-200011");
  ASSERT_TRUE(here && elsewhere);
  // Both start well above the 400 threshold, so a decay that reached the wrong pool would show.
  here->weight = elsewhere->weight = 1000;
  // Of the three calls only this one names a real offer: 1000 - 200 = 800. Had either of the next
  // two counted as well, the weight would be 600.
  s.not_buy_down_w("e-200011", "d-3", 1);
  s.not_buy_down_w("e-200011", "d-nowhere", 1);
  s.not_buy_down_w("e-200011", "d-3", 5);
  EXPECT_EQ(here->weight, 800);
  EXPECT_EQ(elsewhere->weight, 1000);
}

TEST(SettingWeights, PurchaseRaiseStopsOnceTheCapIsReached) {
  Registry r;
  Setting& s = *r.s;
  ItemCfg* item = s.item_cfg.find("e-200011");
  ASSERT_NE(item, nullptr);
  // Written straight into this registry's catalogue entry, so the test does not depend on the real
  // cap and tags. Each test builds its own Registry, so nothing carries over.
  item->w_max = 200;
  item->item_type_array = {"i-x-1", "i-x-2"};
  // Runs parallel to item_type_array: the weight at an index belongs to the tag at the same index,
  // so the two lists need the same length.
  item->item_type_array_w = {100, 100};
  WeightedPair* p = pair_of(s, "d-3", 1, "e-200011");
  ASSERT_NE(p, nullptr);
  p->weight = 150;
  s.choose_drop_fix({});
  EXPECT_EQ(p->weight, 150);
  s.choose_drop_fix({"i-x-1", "i-x-2"});
  // The cap is compared with the weight before a raise and does not trim the result. 150 is below
  // 200, so the first tag adds its full 100; 250 is past the cap, so the second adds nothing.
  EXPECT_EQ(p->weight, 250) << "the first tag raises to 250, the second is skipped";
  s.choose_drop_fix({"i-x-2"});
  EXPECT_EQ(p->weight, 250);
}

TEST(SettingWeights, HeroPreferencesAtARunStart) {
  Registry r({"e-300251", "e-300051"});
  Setting& s = *r.s;
  s.enter_chapter(1);
  // Has to follow enter_chapter(), which sets the weights back to their base of 100; the hero's
  // preferences are added on top of that.
  s.character_drop_fix(hero_prefs(s, "1001"));
  const std::map<std::string, int> expected = {
      {"e-100331", 700},  // s-1003: 100 + 600
      {"e-100031", 100},  // s-1000: no preference of hero 1001
      {"e-100621", 500},  // s-1006: 100 + 400
      {"e-200011", 200},  // basic: 100 + 100
      {"e-300251", 200}, {"e-300051", 100},
  };
  for (const auto& [id, w] : expected) EXPECT_EQ(weights_of(s, id), std::set<int>{w}) << id;
  // A preference listed twice by an item counts twice.
  s.enter_chapter(1);
  // The entry is changed before character_drop_fix() reads it. The new build has put the weight
  // back to 100, so two equal entries give 100 + 2 × 100 = 300.
  s.item_cfg.find("e-200011")->drop_w_type = {"d-w-1001", "d-w-1001"};
  s.character_drop_fix(hero_prefs(s, "1001"));
  EXPECT_EQ(weights_of(s, "e-200011"), std::set<int>{300});
}

TEST(SettingWeights, PurchasesRaiseTheSharedTagsAndAResumedRunStartsAfresh) {
  Registry r({"e-300251"});
  Setting& s = *r.s;
  // The two steps of a run start in their required order: build the pools, then add the
  // preferences. Used again below to play the resumed run.
  auto run_start = [&] {
    s.enter_chapter(1);
    s.character_drop_fix(hero_prefs(s, "1002"));
  };
  run_start();
  // A purchase hands over the tags of the bought item, and each pooled item that shares a tag
  // gains weight. The style tag is worth 100 (e-100331: 700 to 800); style and suit together are
  // worth 350 (e-100031: 700 to 1050).
  s.choose_drop_fix(s.item_cfg.find("e-100031")->item_type_array);  // hero 1002 buys an s-1000 piece
  const std::map<std::string, int> expected = {
      {"e-100031", 1050}, {"e-100054", 1050},  // s-1000 at 700: style tag and suit tag
      {"e-100331", 800},                       // s-1003 at 700: the style tag
      {"e-100621", 600},                       // s-1006 at 500
      {"e-300251", 300},                       // all four style tags, one of them shared
      {"e-200011", 200},                       // basic pieces carry no tags
      {"e-100131", 100},                       // s-1001 is of another style
  };
  for (const auto& [id, w] : expected) EXPECT_EQ(weights_of(s, id), std::set<int>{w}) << id;
  // Lowers the piece in one pool only, so its weights differ between drop ids. The set of one
  // value checked below then proves that both the raises and this decay are gone.
  s.not_buy_down_w("e-100031", "d-4", 3);
  run_start();
  EXPECT_EQ(weights_of(s, "e-100031"), std::set<int>{700});
  EXPECT_EQ(weights_of(s, "e-100331"), std::set<int>{700});
}

TEST(SettingWeights, ClearPoolRaritySetsEmptyLists) {
  Registry r;
  Setting& s = *r.s;
  RarityPool& pool = *s.drop_pool.find("d-3");
  // The cleared rarities remain as keys with empty lists, so a lookup finds a list without entries
  // and not a null pointer. Rarities not named keep their pairs.
  Setting::clear_pool_rarity(pool, {1, 2, 6});
  EXPECT_TRUE(pool.find(1)->empty());
  EXPECT_TRUE(pool.find(2)->empty());
  EXPECT_TRUE(pool.find(6)->empty());
  EXPECT_FALSE(pool.find(3)->empty());
}

TEST(SettingTables, BuffAndLevelPoolAreCreatedAfreshAtEveryRunStart) {
  Registry r;
  Setting& s = *r.s;
  // A live buff keeps its row's argument maps, and handlers write into them.
  RowPtr live = *s.buff.data.find(RowKey("b-c-100201"));
  (*live)["fire_func_args"]["buff_gap"] = 3;
  // Changes the table's current row in place. A build that kept this row would still show 0.0 in
  // the check below.
  RowPtr pool_row = *s.level_pool.data.find(RowKey(1));
  (*pool_row)["w_list"][0] = 0.0;
  // Holding the old row keeps its address in use, so the comparison of addresses at the end cannot
  // match by chance on a new row placed at the same spot.
  RowPtr equip_row = *s.equip.data.find(RowKey("e-100031"));
  s.enter_chapter(1);
  const Row& fresh = *s.buff.row("b-c-100201");
  EXPECT_FALSE(fresh["fire_func_args"].contains("buff_gap"));
  // `live` has its own hold on the old row, so a buff from before the run start goes on with its
  // own arguments, untouched by the new table.
  EXPECT_EQ((*live)["fire_func_args"]["buff_gap"], 3) << "the older buff keeps the maps it had";
  EXPECT_NE((*s.level_pool.row(1))["w_list"][0], 0.0);
  EXPECT_EQ(s.equip.data.find(RowKey("e-100031"))->get(), equip_row.get()) << "other tables stay as created";
}

TEST(SettingTables, EveryBuildPrintsTheLevelTableCount) {
  eng::log::Capture capture;
  // Built after the Capture, so output from the constructor would be counted too. The expected 2
  // comes from the two builds: one in start(), one in enter_chapter().
  Setting s;
  s.start();
  s.enter_chapter(1);
  EXPECT_EQ(capture.count("load_levels finish 6"), 2);
}

TEST(SettingTables, ProblemsAreKeptAndTheRegistryStillStarts) {
  test_support::TempDir dir;
  // No unlock source, and a data folder that is empty. Loading must record each missing file and
  // go on, so that start() can still be called.
  Setting s({}, dir.path());
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.load_errors().size(), 2 * game_table_names().size());  // every schema and table file missing
  // Errors keep the order of loading, with the schema of the buff table first. Only the beginning
  // of the message is compared.
  EXPECT_EQ(s.load_errors().front().rfind("schema/buff.json: missing file ", 0), 0u);
  s.start();
  EXPECT_TRUE(s.item_cfg.empty());
  EXPECT_TRUE(s.drop_pool.empty());
  // The six category levels are there although no table could be read, so they do not depend on
  // the table files.
  EXPECT_EQ(s.category_levels.size(), 6u);
}

// The stream is a temporary that closes at the end of its statement, so the file is complete on
// disk when this returns.
void write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

std::string sample_mod() {
  std::ifstream in(data_path("mods/sample_mod.json"));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingMods, TheScanListsTheFolderAndMergesModRows) {
  test_support::TempDir dir;
  const std::filesystem::path mod = std::filesystem::path(dir.path()) / "MOD";
  write(mod / "a_sample.json", sample_mod());
  // Covers three kinds of row at once: one with a new character id, one with a weapon id the table
  // already has, and one without an id, which has to be dropped.
  write(mod / "b_hero.json", R"({"mod_character_list": [{"character_id": 1005, "name": "新香蕉"}], "mod_weapon_list": [
          {"weapon_id": "w-100021", "name": "改装冲锋枪"}, {"name": "no id"}]})");
  // Cut-off JSON. It is still listed and counted as a file, and must not keep the other two from
  // being merged.
  write(mod / "c_broken.json", "{");
  std::filesystem::create_directories(mod / "pack");
  Registry r;
  Setting& s = *r.s;
  const std::size_t weapons = s.weapon.size();
  eng::log::Capture capture;
  // Counts the files found, the broken one included; the `pack` directory is logged but not
  // counted.
  EXPECT_EQ(s.scan_mods(mod.string()), 3);
  EXPECT_EQ(capture.count("发现文件：a_sample.json"), 1);
  EXPECT_EQ(capture.count("发现文件：b_hero.json"), 1);
  EXPECT_EQ(capture.count("发现文件：c_broken.json"), 1);
  EXPECT_EQ(capture.count("发现目录：pack"), 1);
  // A mod row takes the columns it leaves out from the table's empty values, in schema order.
  const Row* row = s.buff.row("b-dorvanel-90001");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->size(), 22u);
  EXPECT_EQ(row->begin().key(), "id");
  EXPECT_EQ((*row)["desc"], "");
  EXPECT_EQ((*row)["param"], Json::object());
  EXPECT_EQ((*row)["up_func_args"]["attrValue"], 3);
  ASSERT_NE(s.character.row("1005"), nullptr);
  EXPECT_EQ((*s.character.row("1005"))["name"], "新香蕉");
  // The equal size proves two things: the known id did not add a second row, and the row without
  // an id was left out.
  EXPECT_EQ(s.weapon.size(), weapons) << "a row of a known id replaces it in place";
  EXPECT_EQ((*s.weapon.row("w-100021"))["name"], "改装冲锋枪");
  // The typed rows follow the merge.
  ASSERT_NE(s.characters.find("1005"), nullptr);
  EXPECT_EQ(s.characters.find("1005")->character_id, 1005);
  EXPECT_EQ(s.weapons.find("w-100021")->name, "改装冲锋枪");
  EXPECT_EQ(s.weapons.size(), weapons);

  // A missing folder is logged and gives 0; it does not throw.
  EXPECT_EQ(s.scan_mods((mod / "missing").string()), 0);
  EXPECT_EQ(capture.count("尝试访问路径时出错。"), 1);
}

TEST(SettingMods, StartingNeverReadsTheModFolder) {
  test_support::TempDir dir;
  write(std::filesystem::path(dir.path()) / "MOD" / "sample.json", sample_mod());
  const char* old = std::getenv("KELVARON_USER_DIR");
  // Copied before setenv, which may invalidate the pointer that getenv returned. After that `old`
  // serves only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  ::setenv("KELVARON_USER_DIR", dir.path().c_str(), 1);
  {
    Registry r;
    r.s->enter_chapter(1);
    // EXPECT and not ASSERT: a failing ASSERT would return from the test at once and leave the
    // changed variable to the tests after it.
    EXPECT_EQ(r.s->buff.row("b-dorvanel-90001"), nullptr);
  }
  // A variable that was not set must be removed again, since an empty value is not the same as
  // none.
  if (old) {
    ::setenv("KELVARON_USER_DIR", saved.c_str(), 1);
  } else {
    ::unsetenv("KELVARON_USER_DIR");
  }
}

}  // namespace
