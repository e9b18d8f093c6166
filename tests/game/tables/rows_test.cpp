// Typed rows: every column of a row reaches its field, a missing or ill-kinded cell gives
// the field's documented default, the registry's typed tables hold the rows of the table
// objects (the level tables included) and stay in step when a row is put in later.
#include "game/tables/rows.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/core/setting.h"
#include "game/tables/table_loader.h"
#include "started_setting.h"

using namespace kel;
using Json = nlohmann::ordered_json;

namespace {

// This setting is shared by the tests of this file and must stay unchanged. The test that puts
// rows in builds a Setting of its own.
Setting& game() {
  static const std::unique_ptr<Setting> s = tables_test::started_setting();
  return *s;
}

// The fixture rows below name every column of their table's schema, in its order, so a
// column added to a schema shows up here as a failure until its field is parsed and checked.
void expect_every_column(const std::string& table, const Json& row) {
  const TableSource* src = game().definitions().source(table);
  ASSERT_NE(src, nullptr) << table;
  std::vector<std::string> columns, given;
  // Both lists keep their order: the schema's columns as declared, the fixture's keys as written,
  // because ordered_json does not sort them. With the plain json type the keys would come back
  // alphabetically and the comparison would fail.
  for (const ColumnDesc& c : src->schema.columns) columns.push_back(c.name);
  for (auto it = row.begin(); it != row.end(); ++it) given.push_back(it.key());
  // Only names and order are compared here. Whether a value arrives in its field is left to the
  // checks that follow each call, so a new column needs both a fixture entry and an expectation.
  EXPECT_EQ(given, columns) << table;
}

TEST(TypedRows, EveryColumnOfAMonsterAndAGroupReachesItsField) {
  const Json monster = {{"id", 1207},
                        {"name", "奶油喷枪手"},
                        {"desc", "d"},
                        {"res", "moster_1207/x"},
                        {"first", "1-3"},
                        {"rarity", 2},
                        {"hp", 11.5},
                        {"bonus_hp", 3.0},
                        {"attack", 2.0},
                        {"bonus_attack", 0.75},
                        {"speed", 120.0},
                        {"bonus_speed", 2.0},
                        {"max_speed", 180.0},
                        {"def", 1.5},
                        {"hit_rate", 4.0},
                        {"tenacity", 30.0},
                        {"gold_drop", {2, 3, 4}},
                        {"exp", 2.5},
                        {"behavior", "stand"},
                        {"monster_type", "elite"},
                        {"affix", 1}};
  expect_every_column("monster", monster);
  const MonsterCfg m = MonsterCfg::from(monster);
  EXPECT_EQ(m.id, 1207);
  EXPECT_EQ(m.name, "奶油喷枪手");
  EXPECT_EQ(m.desc, "d");
  EXPECT_EQ(m.res, "moster_1207/x");
  EXPECT_EQ(m.first, "1-3");
  EXPECT_EQ(m.rarity, 2);
  // The numeric fields are compared as one list in the schema's order, with exp last. The values
  // are passed on unscaled, so exact comparison is right even for doubles.
  EXPECT_EQ(std::vector<double>({m.hp, m.bonus_hp, m.attack, m.bonus_attack, m.speed, m.bonus_speed, m.max_speed, m.def,
                                 m.hit_rate, m.tenacity, m.exp}),
            std::vector<double>({11.5, 3.0, 2.0, 0.75, 120.0, 2.0, 180.0, 1.5, 4.0, 30.0, 2.5}));
  EXPECT_EQ(m.gold_drop, std::vector<int>({2, 3, 4}));
  EXPECT_EQ(m.behavior, "stand");
  EXPECT_EQ(m.monster_type, "elite");
  // The cell is the number 1 while the field is a flag.
  EXPECT_TRUE(m.affix);

  const Json group = {{"id", 9004}, {"list", {1307, 1302, 1301}}, {"once", 1}};
  expect_every_column("group", group);
  const GroupCfg g = GroupCfg::from(group);
  EXPECT_EQ(g.id, 9004);
  // The ids are deliberately not in ascending order, which shows that parsing keeps the row's
  // order and does not sort.
  EXPECT_EQ(g.list, std::vector<std::int64_t>({1307, 1302, 1301}));
  EXPECT_TRUE(g.once);
  EXPECT_FALSE(GroupCfg::from({{"once", 2}}).once) << "only 1 means once; any other value repeats";
}

TEST(TypedRows, EveryColumnOfAWeaponReachesItsFieldAndTheEnemyWeaponsShareTheStruct) {
  // The id text contains quotation marks of its own. Parsing keeps them, as the first check on w
  // shows, so the plain key "w-100032" has to be taken from weapon_id.
  const Json weapon = {{"id", "\"w-100032\""},
                       {"name", "手枪"},
                       {"desc", "d"},
                       {"weapon_id", "w-100032"},
                       {"rarity", 2},
                       {"attr", {{"weapon_damage", 6.0}, {"cd", 0.95}, {"bullet_count", 3.0}}},
                       {"damage_type", "ranged_damage"},
                       {"atk_type_rate", {{"ranged_damage", 1.1}, {"lucky", 0.11}}},
                       {"weapon_type", {"range"}},
                       {"range_change", 1},
                       {"buffs", {"b-w-100032"}},
                       {"path", "weapons/pistol/pistol"},
                       {"offset", {12.0, -4.0}},
                       {"price", 55},
                       {"sell_price", 27.5},
                       {"hide", 1},
                       {"icon_res", "w_pistol"},
                       {"drop_pool", {"d-1", "d-4"}},
                       {"next_item_id", "w-100033"},
                       {"drop_w_type", {"d-w-1021", "d-w-5012"}},
                       {"item_type_array", {"i-t-10002", "i-w-10003"}},
                       {"item_type_array_w", {100, 250}},
                       {"w_max", 2800},
                       {"chapter", {1, 2}}};
  expect_every_column("weapon", weapon);
  const WeaponCfg w = WeaponCfg::from(weapon);
  EXPECT_EQ(w.id, "\"w-100032\"");
  EXPECT_EQ(w.name, "手枪");
  EXPECT_EQ(w.desc, "d");
  EXPECT_EQ(w.weapon_id, "w-100032");
  // The names in the cell become enum keys here, so a name that stops matching its WeaponAttr
  // drops out of the map and fails this comparison.
  EXPECT_EQ(w.attr, WeaponAttrValues(
                        {{WeaponAttr::weapon_damage, 6.0}, {WeaponAttr::cd, 0.95}, {WeaponAttr::bullet_count, 3.0}}));
  EXPECT_EQ(w.damage_type, "ranged_damage");
  // The damage shares go by fighter attributes, Attr, whereas the attr cell just above goes by
  // WeaponAttr. The two maps have different key types.
  EXPECT_EQ(w.atk_type_rate, AttrValues({{Attr::ranged_damage, 1.1}, {Attr::lucky, 0.11}}));
  EXPECT_EQ(w.weapon_type, std::vector<std::string>({"range"}));
  EXPECT_TRUE(w.range_change);
  EXPECT_EQ(w.buffs, std::vector<std::string>({"b-w-100032"}));
  EXPECT_EQ(w.path, "weapons/pistol/pistol");
  EXPECT_EQ(w.offset, eng::Vec2(12.0, -4.0));
  EXPECT_EQ(w.price, 55);
  EXPECT_EQ(w.sell_price, 27.5);
  EXPECT_EQ(w.icon_res, "w_pistol");
  EXPECT_EQ(w.next_item_id, "w-100033");
  // From here on most columns land in the nested item part and not in the weapon itself, although
  // in the row they stand side by side with the weapon's own columns.
  EXPECT_EQ(w.item.rarity, 2);
  EXPECT_TRUE(w.item.hide);
  EXPECT_EQ(w.item.drop_pool, std::vector<std::string>({"d-1", "d-4"}));
  EXPECT_EQ(w.item.drop_w_type, std::vector<std::string>({"d-w-1021", "d-w-5012"}));
  EXPECT_EQ(w.item.item_type_array, std::vector<std::string>({"i-t-10002", "i-w-10003"}));
  EXPECT_EQ(w.item.item_type_array_w, std::vector<int>({100, 250}));
  EXPECT_EQ(w.item.w_max, 2800);
  EXPECT_EQ(w.item.chapter, std::vector<std::int64_t>({1, 2}));

  // The enemy-weapon columns are a part of the weapon columns, parsed alike.
  const TableSource* enemy = game().definitions().source("enemy_weapon");
  ASSERT_NE(enemy, nullptr);
  // The enemy table needs only a subset of the columns, so each name is looked up in the fixture
  // instead of comparing the full ordered lists.
  for (const ColumnDesc& c : enemy->schema.columns) EXPECT_TRUE(weapon.contains(c.name)) << c.name;
  // A row from the game's data shows that the enemy table really goes through this struct and that
  // its attribute names are recognised, since unknown ones would leave attr empty.
  const WeaponCfg* heal_gun = game().enemy_weapons.find("w-e-100002");
  ASSERT_NE(heal_gun, nullptr);
  EXPECT_EQ(heal_gun->weapon_id, "w-e-100002");
  EXPECT_FALSE(heal_gun->attr.empty());
}

TEST(TypedRows, EveryColumnOfAHeroAndABossOverrideReachesItsField) {
  // The hero's number occurs in two kinds: id is a text with quotation marks in it, character_id a
  // number. Each must keep its kind.
  const Json hero = {{"id", "\"1003\""},
                     {"desc", "skill"},
                     {"character_id", 1003},
                     {"attr", {{"max_hp", 5}, {"lucky_rate", 50}}},
                     {"buffs", {"b-c-100301"}},
                     {"weapon", {"w-100041", "w-100121"}},
                     {"model_no", "03"},
                     {"hide", 1},
                     {"icon_res", "unlock_1003"},
                     {"selection_res", "ch_1003"},
                     {"unlock_desc", "u"},
                     {"treasures", {"t-100001"}},
                     {"name", "老板"},
                     {"drop_w_cfg", {{"d-w-1001", 100}, {"d-w-1013", 1000}}},
                     {"choose_sound", "c_v_1003"},
                     {"win_sound", "c_v_v_1003"},
                     {"ban", 1}};
  expect_every_column("character", hero);
  const CharacterCfg c = CharacterCfg::from(hero);
  EXPECT_EQ(c.id, "\"1003\"");
  EXPECT_EQ(c.desc, "skill");
  EXPECT_EQ(c.character_id, 1003);
  // Whole numbers are accepted as attribute values, so 5 and 50 need no decimal point in the data.
  EXPECT_EQ(c.attr, AttrValues({{Attr::max_hp, 5}, {Attr::lucky_rate, 50}}));
  EXPECT_EQ(c.buffs, std::vector<std::string>({"b-c-100301"}));
  EXPECT_EQ(c.weapon, std::vector<std::string>({"w-100041", "w-100121"}));
  // The model number stays a text; read as a number it would lose its leading zero.
  EXPECT_EQ(c.model_no, "03");
  EXPECT_TRUE(c.hide);
  EXPECT_EQ(c.icon_res, "unlock_1003");
  EXPECT_EQ(c.selection_res, "ch_1003");
  EXPECT_EQ(c.unlock_desc, "u");
  EXPECT_EQ(c.treasures, std::vector<std::string>({"t-100001"}));
  EXPECT_EQ(c.name, "老板");
  EXPECT_EQ(c.drop_w_cfg, DropWeights({{"d-w-1001", 100}, {"d-w-1013", 1000}}));
  EXPECT_EQ(c.choose_sound, "c_v_1003");
  EXPECT_EQ(c.win_sound, "c_v_v_1003");
  EXPECT_TRUE(c.ban);

  const Json boss = {{"id", "\"3101-2\""}, {"diff", 2}, {"fields", {{"fire_interval", 0.4}, {"diffusion_count", 4}}}};
  expect_every_column("boss_diff", boss);
  const BossDiffCfg b = BossDiffCfg::from(boss);
  EXPECT_EQ(b.id, "\"3101-2\"");
  EXPECT_EQ(b.diff, 2);
  EXPECT_EQ(b.field("fire_interval"), 0.4);
  // The cell holds the whole number 4 and is read as 4.0, so the caller gets one kind of number
  // for every override.
  EXPECT_EQ(b.field("diffusion_count"), 4.0);
  // An empty optional keeps "not overridden" apart from an override whose value is 0.
  EXPECT_EQ(b.field("bomb_count"), std::nullopt) << "a field the row does not override";
}

TEST(TypedRows, EveryColumnOfALevelReachesItsFieldAndBadEntriesAreSkipped) {
  // The lists mix good and bad entries on purpose: "bad" has no group id and interval, and the
  // second hazard has only one number where a least and a greatest count are needed.
  const Json level = {{"level", 13},
                      {"time", 60.0},
                      {"config", {{110105, 12.4}, {"bad"}, {111008, 47}}},
                      {"map_weapon", {{5, 0.0, {2, 3}, 16.0}, {1, 20.0, {1}, 22.0}, {1, 20, {1, 1}, 22}}},
                      {"rate", {1.06, 1.04}}};
  // One fixture is held against every level table, so all of them must have the same columns in
  // the same order.
  for (const std::string& table : level_table_names()) expect_every_column(table, level);
  const LevelCfg l = LevelCfg::from(level);
  EXPECT_EQ(l.level, 13);
  EXPECT_EQ(l.time, 60.0);
  ASSERT_EQ(l.config.size(), 2u) << "the entry that is no [group id, interval] is skipped";
  EXPECT_EQ(l.config[0].group_id, 110105);
  EXPECT_EQ(l.config[0].interval, 12.4);
  // Skipping leaves no gap: the third entry of the row moves up to index 1. Indexes in the parsed
  // list therefore match those in the row only when nothing was skipped.
  EXPECT_EQ(l.config[1].group_id, 111008);
  EXPECT_EQ(l.config[1].interval, 47.0) << "a whole number is a good interval";
  ASSERT_EQ(l.map_weapon.size(), 2u) << "the entry with a one-number count range is skipped";
  // An entry is read by position: hazard id 5, delay 0.0, counts from 2 to 3, damage 16.0.
  const MapWeaponEntry& oil = l.map_weapon[0];
  EXPECT_EQ(oil.hazard_id, 5);
  EXPECT_EQ(oil.delay, 0.0);
  EXPECT_EQ(oil.least_count, 2);
  EXPECT_EQ(oil.greatest_count, 3);
  EXPECT_EQ(oil.damage, 16.0);
  // This is the row's third entry, written with the whole numbers 20 and 22; the second was
  // dropped.
  EXPECT_EQ(l.map_weapon[1].delay, 20.0);
  // The factors are positional as well: the first is for hit points, the second for attack.
  EXPECT_EQ(l.rate.hp, 1.06);
  EXPECT_EQ(l.rate.attack, 1.04);
}

TEST(TypedRows, MissingOrIllKindedCellsGiveTheDocumentedDefaults) {
  // The row is an empty object, so every cell is missing. Parsing must fill in defaults without
  // throwing.
  const WeaponCfg empty = WeaponCfg::from(Json::object());
  EXPECT_EQ(empty.item.rarity, 1) << "an item row without a rarity counts as rarity 1";
  EXPECT_EQ(empty.offset, eng::Vec2(0, 0));
  EXPECT_TRUE(empty.attr.empty());
  EXPECT_TRUE(empty.path.empty());
  EXPECT_EQ(empty.sell_price, 0.0);
  EXPECT_FALSE(empty.range_change);
  EXPECT_EQ(WeaponCfg::from({{"offset", {7.0}}}).offset, eng::Vec2(7, 0)) << "a missing component is 0";

  const LevelCfg no_rate = LevelCfg::from(Json::object());
  EXPECT_EQ(no_rate.rate.hp, 1.0) << "a level without factors leaves the monsters as they are";
  EXPECT_EQ(no_rate.rate.attack, 1.0);
  EXPECT_TRUE(no_rate.config.empty());
  // A list with one factor sets hp only. The attack factor stays at the neutral 1.0; a default of
  // 0 would leave the monsters without attack.
  EXPECT_EQ(LevelCfg::from({{"rate", {1.5}}}).rate.attack, 1.0);

  // Cells of another kind: a text where a number goes, a list with strays, attribute maps
  // with names that are no attribute (and the weapon's id, a text, which no number holds).
  const Json odd = {{"id", "1101"},
                    {"hp", "lots"},
                    {"gold_drop", {1, "x", 3}},
                    {"monster_type", 5},
                    {"attr", {{"weapon_id", 3.0}, {"no_such_attr", 1.0}, {"cd", "fast"}, {"atk_range", 400.0}}},
                    {"atk_type_rate", {{"no_such_attr", 1.0}, {"melee_damage", 0.5}}}};
  // The same odd row is given to three parsers. Each reads the columns it knows and ignores the
  // rest.
  const MonsterCfg m = MonsterCfg::from(odd);
  // A text is not converted, even one made of digits: "1101" gives 0, not 1101.
  EXPECT_EQ(m.id, 0);
  EXPECT_EQ(m.hp, 0.0);
  // The stray text is dropped and the later numbers move up, so {1, "x", 3} becomes {1, 3}, with
  // no 0 in between.
  EXPECT_EQ(m.gold_drop, std::vector<int>({1, 3}));
  EXPECT_EQ(m.monster_type, "");
  const WeaponCfg w = WeaponCfg::from(odd);
  // One of the four entries survives: weapon_id is a text attribute and cannot hold 3.0,
  // no_such_attr is unknown, and cd has a text as its value.
  EXPECT_EQ(w.attr, WeaponAttrValues({{WeaponAttr::atk_range, 400.0}}));
  EXPECT_EQ(w.atk_type_rate, AttrValues({{Attr::melee_damage, 0.5}}));
  EXPECT_EQ(CharacterCfg::from(odd).attr, AttrValues({{Attr::atk_range, 400.0}})) << "fighter attributes only";
  // A row that is no object at all.
  EXPECT_EQ(GroupCfg::from(Json::array({1, 2})).list, std::vector<std::int64_t>{});
}

TEST(TypedRows, TheRegistryHoldsEveryRowOfItsTablesInTheirOrderAndMissingKeysFindNothing) {
  const Setting& s = game();
  // The lambda is generic because each typed table has its own row type, while the keys on both
  // sides are compared as texts.
  auto same_keys = [](const CfgTable& table, const auto& rows) {
    std::vector<std::string> a, b;
    for (const auto& [k, r] : table.data) a.push_back(k.str());
    for (const auto& [k, r] : rows) b.push_back(k.str());
    // Two empty lists would be equal, so a table that failed to load must be caught before the
    // comparison.
    EXPECT_FALSE(a.empty()) << table.name;
    // Comparing lists and not sets also tests the order, so walking the typed rows visits them as
    // walking the table object does.
    EXPECT_EQ(a, b) << table.name;
  };
  same_keys(s.monster, s.monsters);
  same_keys(s.group, s.groups);
  same_keys(s.weapon, s.weapons);
  same_keys(s.enemy_weapon, s.enemy_weapons);
  same_keys(s.boss_diff, s.boss_diffs);
  same_keys(s.character, s.characters);

  ASSERT_NE(s.monsters.find(1101), nullptr);
  EXPECT_EQ(s.monsters.find(1101)->name, "面包小弟");
  EXPECT_EQ(s.monsters.find(999999), nullptr);
  // The key's kind is part of the lookup: the number 1101 finds the row, the text "1101" does not.
  EXPECT_EQ(s.monsters.find("1101"), nullptr) << "a numbered table is looked up by number";
  EXPECT_EQ(s.characters.find("9999"), nullptr);
  EXPECT_EQ(s.weapons.share("w-no-such"), nullptr);
  EXPECT_EQ(s.boss_diffs.find("3101-9"), nullptr);
  // Two different misses: chapter 9 has no tables at all, while chapter 1i exists but has no sixth
  // difficulty. Both give null, so a caller needs a single check.
  EXPECT_EQ(s.level_rows(RowKey(9), 1), nullptr);
  EXPECT_EQ(s.level_rows(RowKey("1i"), 6), nullptr);
  ASSERT_NE(s.level_rows(RowKey(1), 1), nullptr);
  // Here the table exists and only the stage is missing, so the null comes from find and not from
  // level_rows.
  EXPECT_EQ(s.level_rows(RowKey(1), 1)->find(21), nullptr);
}

TEST(TypedRows, EveryLevelTableEntryIsParsedIntoItsRecord) {
  const Setting& s = game();
  // Equal sizes rule out extra typed chapters. Missing ones show up in the loop, which walks the
  // table objects and looks for each typed counterpart.
  ASSERT_EQ(s.levels.size(), s.category_levels.size());
  int entries = 0;
  for (const auto& [chapter, by_diff] : s.category_levels) {
    for (const auto& [diff, table] : by_diff) {
      const RowTable<LevelCfg>* typed = s.level_rows(chapter, diff);
      ASSERT_NE(typed, nullptr) << table.name;
      // The same argument one level down: equal row counts together with a successful find for
      // each stage mean that neither side has a row the other lacks.
      ASSERT_EQ(typed->size(), table.size()) << table.name;
      for (const auto& [stage, row] : table.data) {
        const std::string where = table.name + " stage " + stage.str();
        const LevelCfg* l = typed->find(stage);
        ASSERT_NE(l, nullptr) << where;
        EXPECT_EQ(l->level, (*row)["level"].get<int>()) << where;
        EXPECT_EQ(l->time, (*row)["time"].get<double>()) << where;
        const Json& waves = (*row)["config"];
        // This guards the indexing below, and it also shows that the parser skipped no wave: a
        // malformed entry in the data would make the typed list shorter.
        ASSERT_EQ(l->config.size(), waves.size()) << where;
        for (std::size_t i = 0; i < waves.size(); ++i) {
          EXPECT_EQ(l->config[i].group_id, waves[i][0].get<std::int64_t>()) << where;
          EXPECT_EQ(l->config[i].interval, waves[i][1].get<double>()) << where;
          // A wave refers to its group by id only, so a reference to a group that does not exist
          // is caught here, at its table and stage.
          EXPECT_NE(s.groups.find(l->config[i].group_id), nullptr) << where << ": its group is a typed row too";
        }
        const Json& hazards = (*row)["map_weapon"];
        ASSERT_EQ(l->map_weapon.size(), hazards.size()) << where;
        for (std::size_t i = 0; i < hazards.size(); ++i) {
          // The raw entry is read by position: id, delay, the pair of counts, damage. The counts
          // are one level deeper, least at [2][0] and greatest at [2][1].
          const MapWeaponEntry& h = l->map_weapon[i];
          EXPECT_EQ(h.hazard_id, hazards[i][0].get<std::int64_t>()) << where;
          EXPECT_EQ(h.delay, hazards[i][1].get<double>()) << where;
          EXPECT_EQ(h.least_count, hazards[i][2][0].get<int>()) << where;
          EXPECT_EQ(h.greatest_count, hazards[i][2][1].get<int>()) << where;
          EXPECT_EQ(h.damage, hazards[i][3].get<double>()) << where;
        }
        EXPECT_EQ(l->rate.hp, (*row)["rate"][0].get<double>()) << where;
        EXPECT_EQ(l->rate.attack, (*row)["rate"][1].get<double>()) << where;
        // Waves and hazards are both counted, so the total below shows that the loops really ran
        // over the data; over empty lists each check above would pass unseen.
        entries += static_cast<int>(waves.size() + hazards.size());
      }
    }
  }
  EXPECT_GT(entries, 3000) << "every table has waves on every stage";
}

TEST(TypedRows, PutRowKeepsTheTypedRowInStepAndAHeldRowOutlivesItsReplacement) {
  // This test changes rows, so it starts a Setting of its own; with the shared one the new rows
  // would leak into other tests.
  Setting s;
  s.start();
  // share returns shared ownership, which is what keeps the row alive after it is replaced; the
  // plain pointer from find does not own the row.
  std::shared_ptr<const WeaponCfg> held = s.weapons.share("w-100011");
  ASSERT_NE(held, nullptr);
  // A copy is needed here: held->path is the very value under test later, so it cannot serve as
  // its own reference.
  const std::string old_path = held->path;
  const std::size_t rows = s.weapons.size();
  // Gives a key's position in iteration order. A missing key gives the number of rows, one past
  // the last position, so a row that vanished would not compare equal to its old place.
  auto place = [&s](const char* key) {
    std::size_t i = 0;
    for (const auto& [k, r] : s.weapons) {
      if (k == RowKey(key)) return i;
      ++i;
    }
    return i;
  };
  const std::size_t at = place("w-100011");

  s.put_row("weapon", RowKey("w-100011"), std::make_shared<Json>(Json{{"weapon_id", "w-100011"}, {"path", "p"}}));
  // A fresh find returns the new row while held still points to the old one. Both exist side by
  // side from here on.
  EXPECT_EQ(s.weapons.find("w-100011")->path, "p");
  EXPECT_EQ(s.weapons.size(), rows) << "a known key is replaced in place";
  EXPECT_EQ(place("w-100011"), at);
  EXPECT_EQ(held->path, old_path) << "the weapon that holds the old row keeps it as it was";

  s.put_row("monster", RowKey(4242), std::make_shared<Json>(Json{{"id", 4242}, {"hp", 9.0}}));
  // Key 4242 is new to the table, so this covers adding a row, whereas the weapon above covered
  // replacing one.
  ASSERT_NE(s.monsters.find(4242), nullptr);
  EXPECT_EQ(s.monsters.find(4242)->hp, 9.0);
  EXPECT_NE(s.monster.row(4242), nullptr) << "and the table object has it too";

  // No expectation follows for the unknown table: it is enough that the call returns without
  // throwing and the test goes on.
  s.put_row("no_such_table", RowKey("x"), std::make_shared<Json>(Json::object()));
  s.put_row("character", RowKey("1001"), nullptr);
  EXPECT_NE(s.characters.find("1001"), nullptr) << "a null row changes nothing";

  // The level tables are made again at every build, typed rows with them.
  s.reset();
  // After the rebuild the typed chapters must again match the table objects in number, and the
  // lookup below must reach the new tables: chapter 1i at difficulty 5 has its 20 stages.
  EXPECT_EQ(s.levels.size(), s.category_levels.size());
  ASSERT_NE(s.level_rows(RowKey("1i"), 5), nullptr);
  EXPECT_EQ(s.level_rows(RowKey("1i"), 5)->size(), 20u);
}

}  // namespace
