// Broken data files, each giving exactly the one message that names its fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/tables/table_loader.h"
#include "support/game_fixture.h"

using namespace kel;

namespace {

using Files = std::map<std::string, std::string>;

// A small consistent data set: three buffs, one suit, one equipment row.
Files base_files() {
  return {
      {"schema/buff.json",
       R"({"table": "buff", "key": "text", "columns": [
            {"name": "id", "type": "text"}, {"name": "buff_id", "type": "text", "ref": "buff"},
            {"name": "up_func", "type": "text"}, {"name": "up_func_args", "type": "map"},
            {"name": "fire_func", "type": "text"}, {"name": "fire_func_args", "type": "map"},
            {"name": "down_func", "type": "text"}, {"name": "down_func_args", "type": "map"},
            {"name": "max_layer", "type": "int"}]})"},
      {"tables/buff.json",
       R"({
  "b-1": {"id": "\"b-1\"", "buff_id": "b-1", "up_func": "set_attr", "up_func_args": {"attrName": "def"},
          "fire_func": "", "fire_func_args": {}, "down_func": "clear_attr", "down_func_args": {}, "max_layer": 1},
  "b-2": {"id": "\"b-2\"", "buff_id": "b-2", "up_func": "", "up_func_args": {},
          "fire_func": "target_buff", "fire_func_args": {"buffs": ["b-1"], "buff_id": "b-1"},
          "down_func": "", "down_func_args": {}, "max_layer": 0},
  "b-3": {"id": "\"b-3\"", "buff_id": "b-1", "up_func": "set_attr", "up_func_args": {},
          "fire_func": "", "fire_func_args": {}, "down_func": "del_room_buffs_host", "down_func_args": {}, "max_layer": 5}
})"},
      {"schema/suit.json",
       R"({"table": "suit", "key": "text", "columns": [{"name": "id", "type": "text"}, {"name": "open", "type": "bool"}]})"},
      {"tables/suit.json", R"({"s-1": {"id": "s-1", "open": true}})"},
      {"schema/equip.json",
       R"({"table": "equip", "key": "text", "columns": [
            {"name": "id", "type": "text"}, {"name": "rarity", "type": "int"},
            {"name": "attr", "type": "map", "keys": "attr", "values": "real"},
            {"name": "suit_id", "type": "text", "ref": "suit", "optional": true},
            {"name": "buffs", "type": "list", "of": "text", "ref": "buff"},
            {"name": "chapter", "type": "list", "of": "int"}]})"},
      {"tables/equip.json",
       R"({
  "e-100031": {"id": "e-100031", "rarity": 3, "attr": {"max_hp": 3, "crit_rate": 1.5}, "suit_id": "s-1",
               "buffs": ["b-1"], "chapter": [1]},
  "e-300051": {"id": "e-300051", "rarity": 6, "attr": {}, "suit_id": "", "buffs": [], "chapter": []}
})"},
  };
}

// Each name stands for a pair of files, schema/<name>.json and tables/<name>.json. The equip rows
// refer to suit and buff ids, so those two tables are loaded along with it.
const std::vector<std::string> kBaseTables = {"buff", "suit", "equip"};

// Level tables and what their entries name.
Files level_files() {
  // The references form a chain: levels11 names group 1 and weapon_detail 1, and group 1 names
  // monster 1101, twice, which is allowed. Row keys are JSON strings even where the schema says
  // int, hence "1101" beside id 1101. The config and map_weapon columns are plain lists of lists
  // with no "ref" in their schema, yet the broken cases expect the first number of each entry to
  // be looked up, in group and weapon_detail.
  return {
      {"schema/monster.json", R"({"table": "monster", "key": "int", "columns": [{"name": "id", "type": "int"}]})"},
      {"tables/monster.json", R"({"1101": {"id": 1101}})"},
      {"schema/group.json",
       R"({"table": "group", "key": "int", "columns": [{"name": "list", "type": "list", "of": "int", "ref": "monster"}]})"},
      {"tables/group.json", R"({"1": {"list": [1101, 1101]}})"},
      {"schema/weapon_detail.json",
       R"({"table": "weapon_detail", "key": "int", "columns": [{"name": "path", "type": "text"}]})"},
      {"tables/weapon_detail.json", R"({"1": {"path": "projectiles/map_atk/uav/uav"}})"},
      {"schema/levels11.json",
       R"({"table": "levels11", "key": "int", "columns": [
            {"name": "time", "type": "real"}, {"name": "config", "type": "list", "of": "list"},
            {"name": "map_weapon", "type": "list", "of": "list"}, {"name": "rate", "type": "list", "of": "real"}]})"},
      {"tables/levels11.json",
       R"({"1": {"time": 30, "config": [[1, 5.0]], "map_weapon": [[1, 0, [1, 2], 10]], "rate": [1.0, 1.0]}})"},
  };
}

// These are loaded after kBaseTables in the tests that use them, never alone. Every table that
// group and levels11 refer to is in the list, so an unknown id in a test comes from its edit and
// not from an absent table.
const std::vector<std::string> kLevelTables = {"monster", "group", "weapon_detail", "levels11"};

// Writes the files under a fresh directory, loads the named tables from there and hands back only
// the problem texts. The result is a vector of its own, so it stays valid after the temporary
// TableSet and the directory object are gone.
std::vector<std::string> load(const Files& files, const std::vector<std::string>& names) {
  test_support::TempDir dir;
  for (const auto& [rel, text] : files) {
    std::filesystem::path p = std::filesystem::path(dir.path()) / rel;
    // The keys contain a folder, "schema/" or "tables/", and an ofstream does not create folders.
    // Calling this again for a folder that already exists is harmless.
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(p) << text;
  }
  return TableSet::load(dir.path(), names).problems();
}

// Replaces the first occurrence of `from` in one file.
Files edit(Files files, const std::string& file, const std::string& from, const std::string& to) {
  // `files` is a by-value copy, so the caller's set stays as it was and edits can be chained. at()
  // throws for a path that is not in the set, where operator[] would quietly add an empty file.
  std::string& text = files.at(file);
  std::size_t at = text.find(from);
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns Files. The test is then marked as failed, and the check on the next line keeps
  // replace() from being called with npos, which would throw.
  EXPECT_NE(at, std::string::npos) << "fixture edit does not apply: " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return files;
}

// The other tests rest on this one: they blame their edit for every message, which holds only if
// the unedited sets load without any. Both combinations used by broken_cases() are covered, the
// base tables alone and the base tables with the level tables.
TEST(TableFixtures, ConsistentFixturesHaveNoProblems) {
  EXPECT_EQ(load(base_files(), kBaseTables), std::vector<std::string>{});
  Files both = base_files();
  // The two sets share no path, so nothing from the base set is overwritten by this merge.
  for (auto& [k, v] : level_files()) both[k] = v;
  std::vector<std::string> names = kBaseTables;
  names.insert(names.end(), kLevelTables.begin(), kLevelTables.end());
  EXPECT_EQ(load(both, names), std::vector<std::string>{});
}

// One deliberate fault with the tables to load and the message expected for it. `what` only labels
// a failure, while `files` is a complete data set of its own, so cases cannot affect one another.
struct BrokenCase {
  const char* what;
  Files files;
  std::vector<std::string> tables;
  // Compared in full unless it ends in a space, which makes it a prefix. It must not be empty,
  // since the test reads its last character. Long texts appear here as the loader clips them: an
  // id or column name as 37 characters plus "...", 40 in all, and a row key as 57 plus "...", 60
  // in all.
  std::string message;
};

// A new case should start from `base` or `levels` and break one thing only, since a second fault
// would add a second message and fail the count. The text to replace must be long enough to hit
// the intended row: "up_func": "set_attr" stands in both b-1 and b-3, so those cases include the
// neighbouring columns in the search text.
std::vector<BrokenCase> broken_cases() {
  const Files base = base_files();
  // The lambda is called on the spot, so the merged set can be const after it has been filled.
  const Files levels = [] {
    Files f = base_files();
    for (auto& [k, v] : level_files()) f[k] = v;
    return f;
  }();
  // Has the same order as in ConsistentFixturesHaveNoProblems, so the level cases start from a
  // combination known to load without messages.
  std::vector<std::string> with_levels = kBaseTables;
  with_levels.insert(with_levels.end(), kLevelTables.begin(), kLevelTables.end());
  const std::string e = "tables/equip.json";
  // Some numbers follow from the fixture text. In the nesting case the document and the row are
  // levels 1 and 2, and the first '[' is at column 98 as level 3; the 31st, at column 98 + 30 =
  // 128, is level 33 and so the first beyond 32. The long row key is no fault by itself, so that
  // case also puts "x" into chapter to get a message that quotes the key. The rarity range of 1 to
  // 5 leaves e-100031 with 3 alone and catches e-300051 with 6.
  return {
      {"bad JSON, with its position", edit(base, e, R"("rarity": 3,)", R"("rarity": 3,,)"), kBaseTables,
       "equip.json: bad JSON at line 2, column 46: syntax error while parsing object key - unexpected ','; expected "
       "string literal"},
      {"truncated file", edit(base, "tables/suit.json", "true}}", "true}"), kBaseTables,
       "suit.json: bad JSON at line 1, column 36: syntax error while parsing object - unexpected end of input; "
       "expected '}'"},
      {"unknown column", edit(base, e, R"("rarity": 6,)", R"("rarity": 6, "rarty": 6,)"), kBaseTables,
       "equip.json: row e-300051: unknown column 'rarty'"},
      {"missing column", edit(base, e, R"("rarity": 6, )", ""), kBaseTables,
       "equip.json: row e-300051: missing column 'rarity'"},
      {"columns out of order", edit(base, e, R"("id": "e-300051", "rarity": 6,)", R"("rarity": 6, "id": "e-300051",)"),
       kBaseTables, "equip.json: row e-300051: column 'rarity' out of order: the schema puts 'id' there"},
      {"wrong type", edit(base, e, R"("rarity": 3)", R"("rarity": "3")"), kBaseTables,
       "equip.json: row e-100031, column rarity: expected int, found text \"3\""},
      {"a real in an int column", edit(base, e, R"("rarity": 3)", R"("rarity": 3.0)"), kBaseTables,
       "equip.json: row e-100031, column rarity: expected int, found real 3.0"},
      {"bool accepts only true and false", edit(base, "tables/suit.json", "true", "1"), kBaseTables,
       "suit.json: row s-1, column open: expected bool, found int 1"},
      {"list element type", edit(base, e, R"("chapter": [1])", R"("chapter": [1, "2"])"), kBaseTables,
       "equip.json: row e-100031, column chapter[1]: expected int, found text \"2\""},
      {"map value type", edit(base, e, R"("crit_rate": 1.5)", R"("crit_rate": "1.5")"), kBaseTables,
       "equip.json: row e-100031, column attr.crit_rate: expected real, found text \"1.5\""},
      {"unknown attribute", edit(base, e, R"("max_hp": 3)", R"("max_hpp": 3)"), kBaseTables,
       "equip.json: row e-100031, column attr: unknown attribute 'max_hpp'"},
      {"dangling buff id in an equipment row", edit(base, e, R"("buffs": ["b-1"])", R"("buffs": ["b-x"])"), kBaseTables,
       "equip.json: row e-100031, column buffs[0]: unknown buff id 'b-x'"},
      {"empty id where none is optional", edit(base, e, R"("buffs": [])", R"("buffs": [""])"), kBaseTables,
       "equip.json: row e-300051, column buffs[0]: unknown buff id ''"},
      {"dangling suit id", edit(base, e, R"("suit_id": "s-1")", R"("suit_id": "s-2")"), kBaseTables,
       "equip.json: row e-100031, column suit_id: unknown suit id 's-2'"},
      {"duplicate row key", edit(base, e, R"("e-300051": {)", R"("e-100031": {)"), kBaseTables,
       "equip.json: duplicate row key 'e-100031'"},
      {"duplicate column", edit(base, e, R"("chapter": [])", R"("chapter": [], "chapter": [])"), kBaseTables,
       "equip.json: row e-300051: duplicate column 'chapter'"},
      {"duplicate key inside a map", edit(base, e, R"("crit_rate": 1.5)", R"("crit_rate": 1.5, "max_hp": 1)"),
       kBaseTables, "equip.json: row e-100031, column attr: duplicate key 'max_hp'"},
      {"unknown handler",
       edit(base, "tables/buff.json", R"("up_func": "set_attr", "up_func_args": {"attrName")",
            R"("up_func": "set_atr", "up_func_args": {"attrName")"),
       kBaseTables, "buff.json: row b-1, column up_func: unknown handler 'set_atr'"},
      {"dangling buff id in handler arguments",
       edit(base, "tables/buff.json", R"("buffs": ["b-1"])", R"("buffs": ["b-9"])"), kBaseTables,
       "buff.json: row b-2, column fire_func_args.buffs[0]: unknown buff id 'b-9'"},
      {"dangling shared buff id",
       edit(base, "tables/buff.json", R"("buff_id": "b-1", "up_func": "set_attr", "up_func_args": {},)",
            R"("buff_id": "b-4", "up_func": "set_attr", "up_func_args": {},)"),
       kBaseTables, "buff.json: row b-3, column buff_id: unknown buff id 'b-4'"},
      {"missing table file",
       [&] {
         Files f = base;
         // Only the table goes; its schema stays. Row e-100031 still names suit s-1, and the
         // expected single message means that references into a table that could not be read are
         // not reported on top.
         f.erase("tables/suit.json");
         return f;
       }(),
       kBaseTables, "suit.json: missing file "},  // followed by the path, checked as a prefix below
      {"schema naming another table", edit(base, "schema/suit.json", R"("table": "suit")", R"("table": "suits")"),
       kBaseTables, "schema/suit.json: names the table \"suits\""},
      {"integer key that is no number", edit(levels, "tables/levels11.json", R"({"1": )", R"({"one": )"), with_levels,
       "levels11.json: row key 'one' is not a whole number"},
      {"dangling integer id", edit(levels, "tables/group.json", "[1101, 1101]", "[1101, 1102]"), with_levels,
       "group.json: row 1, column list[1]: unknown monster id 1102"},
      {"dangling group of a wave", edit(levels, "tables/levels11.json", "[[1, 5.0]]", "[[2, 5.0]]"), with_levels,
       "levels11.json: row 1, column config[0]: unknown group id 2"},
      {"dangling hazard", edit(levels, "tables/levels11.json", "[[1, 0, [1, 2], 10]]", "[[7, 0, [1, 2], 10]]"),
       with_levels, "levels11.json: row 1, column map_weapon[0]: unknown weapon_detail id 7"},
      {"malformed wave entry", edit(levels, "tables/levels11.json", "[[1, 5.0]]", "[[1]]"), with_levels,
       "levels11.json: row 1, column config[0]: expected [group id, interval], found [1]"},

      // Numbers out of range: the schema's own bounds, or ±1e9 where it names none.
      {"a map value beyond every table's range", edit(base, e, R"("max_hp": 3)", R"("max_hp": 9223372036854775807)"),
       kBaseTables,
       "equip.json: row e-100031, column attr.max_hp: out of range: int 9223372036854775807 (allowed -1000000000 to "
       "1000000000)"},
      {"a column's own range",
       edit(base, "schema/equip.json", R"({"name": "rarity", "type": "int"})",
            R"({"name": "rarity", "type": "int", "min": 1, "max": 5})"),
       kBaseTables, "equip.json: row e-300051, column rarity: out of range: int 6 (allowed 1 to 5)"},
      {"a list element", edit(base, e, R"("chapter": [1])", R"("chapter": [1, -20000000000])"), kBaseTables,
       "equip.json: row e-100031, column chapter[1]: out of range: int -20000000000 (allowed -1000000000 to "
       "1000000000)"},
      {"a handler argument",
       edit(base, "tables/buff.json", R"({"attrName": "def"})", R"({"attrName": "def", "attrValue": -1e308})"),
       kBaseTables,
       "buff.json: row b-1, column up_func_args.attrValue: out of range: real -1e+308 (allowed -1000000000 to "
       "1000000000)"},
      {"a range on a text column",
       edit(base, "schema/suit.json", R"({"name": "id", "type": "text"})", R"({"name": "id", "type": "text", "min": 0})"),
       kBaseTables, "schema/suit.json: column id: \"min\" and \"max\" are for columns that hold numbers"},
      {"a range upside down",
       edit(base, "schema/equip.json", R"({"name": "rarity", "type": "int"})",
            R"({"name": "rarity", "type": "int", "min": 5, "max": 1})"),
       kBaseTables, "schema/equip.json: column rarity: \"min\" is above \"max\""},
      {"a bound that is no number",
       edit(base, "schema/equip.json", R"({"name": "rarity", "type": "int"})",
            R"({"name": "rarity", "type": "int", "max": "5"})"),
       kBaseTables, "schema/equip.json: column rarity: \"max\" must be a number"},

      // Offending texts are quoted clipped, however long.
      {"a megabyte unknown id", edit(base, e, R"("suit_id": "s-1")", "\"suit_id\": \"" + std::string(1 << 20, 'x') + "\""),
       kBaseTables, "equip.json: row e-100031, column suit_id: unknown suit id '" + std::string(37, 'x') + "...'"},
      {"a long unknown column", edit(base, e, R"("rarity": 6,)", "\"rarity\": 6, \"" + std::string(100000, 'c') + "\": 1,"),
       kBaseTables, "equip.json: row e-300051: unknown column '" + std::string(37, 'c') + "...'"},
      {"a long row key",
       edit(edit(base, e, R"("e-300051": {)", "\"" + std::string(100000, 'k') + "\": {"), e, R"("chapter": []})",
            R"("chapter": ["x"]})"),
       kBaseTables, "equip.json: row " + std::string(57, 'k') + "..., column chapter[0]: expected int, found text \"x\""},
      {"a number too large for a double", edit(base, "tables/suit.json", "true", "1e400"), kBaseTables,
       "suit.json: bad JSON at line 1, column 35: number overflow parsing '1e400'"},
      {"nesting too deep", edit(base, e, R"("chapter": []})", "\"chapter\": " + std::string(40, '[') + std::string(40, ']') + "}"),
       kBaseTables, "equip.json: bad JSON at line 4, column 128: nested deeper than 32 levels"},
  };
}

TEST(TableFixtures, EachFaultGivesItsOneMessage) {
  for (const BrokenCase& c : broken_cases()) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> problems = load(c.files, c.tables);
    // Has to stop the test here, because problems[0] is read below. It ends the whole loop, so
    // cases after the failing one do not run; the trace tells which one it was.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "no problem reported" : problems.front());
    if (c.message.back() == ' ') {
      // rfind with start position 0 can match nowhere but at the beginning, so a result of 0 means
      // "starts with". The rest of the text is the path in the temporary directory, which differs
      // between runs.
      EXPECT_EQ(problems[0].rfind(c.message, 0), 0u) << problems[0];
    } else {
      EXPECT_EQ(problems[0], c.message);
    }
  }
}

// Three faults in two files, all of which must come out of a single load.
TEST(TableFixtures, ProblemsAreCollectedNotStoppedAtTheFirst) {
  Files f = edit(base_files(), "tables/equip.json", R"("rarity": 3)", R"("rarity": "3")");
  f = edit(f, "tables/equip.json", R"("buffs": [])", R"("buffs": ["b-y"])");
  f = edit(f, "tables/buff.json", R"("down_func": "clear_attr")", R"("down_func": "clear_atr")");
  // Order is part of the check. The equip edits were made first, but buff.json is expected first,
  // as in kBaseTables, and within equip.json the rows come in file order. The parentheses around
  // the vector keep the macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(load(f, kBaseTables), (std::vector<std::string>{
                                      "buff.json: row b-1, column down_func: unknown handler 'clear_atr'",
                                      "equip.json: row e-100031, column rarity: expected int, found text \"3\"",
                                      "equip.json: row e-300051, column buffs[0]: unknown buff id 'b-y'",
                                  }));
}

TEST(TableFixtures, CreatedTablesAreFreshCopiesInFileOrder) {
  test_support::TempDir dir;
  // Writes the files itself instead of using load(), which returns only the problems, while this
  // test needs the TableSet.
  for (const auto& [rel, text] : base_files()) {
    std::filesystem::path p = std::filesystem::path(dir.path()) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  TableSet set = TableSet::load(dir.path(), kBaseTables);
  ASSERT_TRUE(set.ok());
  // Both tables are created before anything is written, so a row shared between them would show up
  // in the checks below.
  CfgTable a = set.create("buff");
  CfgTable b = set.create("buff");
  std::vector<std::string> order;
  for (const auto& [key, row] : a.data) order.push_back(key.str());
  EXPECT_EQ(order, (std::vector<std::string>{"b-1", "b-2", "b-3"}));
  // A handler writing into one table's row leaves the other table's row alone.
  (*a.row("b-2"))["fire_func_args"]["buff_gap"] = 5;
  // Confirms that the write reached the first table; without it the check on the second would also
  // pass if nothing had been written.
  EXPECT_TRUE((*a.row("b-2"))["fire_func_args"].contains("buff_gap"));
  EXPECT_FALSE((*b.row("b-2"))["fire_func_args"].contains("buff_gap"));
  // An unknown name gives an empty table, not an exception.
  EXPECT_EQ(set.create("nothing").size(), 0u);
}

}  // namespace
