// The bestiary: what its two tabs list from a given career and progress file (unlocked and
// locked props, met and unmet monsters, ids without a row left out with a log line), what an
// entry shows, and how keys, a pad, a mouse and a finger reach it from the main menu and back.
#include "game/ui/screens/pokedex.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/log.h"
#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/io/translation.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui_layer.h"
#include "game/core/gd.h"
#include "game/core/paths.h"
#include "game/core/privacy_consent.h"
#include "game/core/progressive_saver.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/ui/item_tooltip.h"
#include "game/ui/screens/main_menu.h"
#include "game/ui/screens/menu_item.h"
#include "support/game_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using kel::Pokedex;
using kel::PokedexCategory;
using kel::PokedexEntry;

// The result keeps the order of the entries, so comparing it with a literal list checks the order
// as well as the ids. With unlocked_only the locked entries drop out and the others keep their
// relative order.
std::vector<std::string> ids_of(const std::vector<PokedexEntry>& entries, bool unlocked_only = false) {
  std::vector<std::string> out;
  for (const PokedexEntry& e : entries) {
    if (!unlocked_only || e.unlocked) out.push_back(e.id);
  }
  return out;
}

// Each test starts a game with the consent given, then either calls the listing functions directly
// or opens the real main menu and works the screen through input events. The tree owns the menu
// scene, and `menu` only borrows it.
class PokedexTest : public test_support::GameFixture {
 public:  // case tables reach them through the fixture
  void SetUp() override {
    GameFixture::SetUp();
    start();
    // Without a consent the privacy panel covers the main menu, and presses meant for the menu
    // would not get to it.
    services->privacy_consent().agree();
    map = eng::InputMap::with_defaults();
  }
  void TearDown() override {
    GameFixture::TearDown();
    // The translation table is global, so a locale loaded by one test would change the texts that
    // a later test reads.
    eng::translation().clear();
  }
  kel::Setting& setting() { return services->setting(); }
  // The career's unlocked items and the progress file's two lines, as a start reads them.
  void give(std::vector<std::string> props, const std::string& monster_line) {
    // The career's list is replaced, not added to. Tests call this before they open the bestiary,
    // because its lists are made from this data.
    services->gd().saver.local_storage().item_unlock = std::move(props);
    // The first line holds the ids of the monsters met and the second is an empty object: "[3301]"
    // becomes "[3301]\n{}\n".
    EXPECT_TRUE(services->progressive_saver().read_plain(monster_line + "\n{}\n").empty());
  }
  // The raw pointer is taken before the move, because `made` is null afterwards. It stays good
  // until the next call puts another scene in place, so tests that loop fetch menu->pokedex()
  // again in each round.
  kel::MainMenu* open_menu() {
    auto made = std::make_unique<kel::MainMenu>();
    menu = made.get();
    menu->layer()->set_input_map(&map);
    tree->set_current_scene(std::move(made));
    frame(2);
    return menu;
  }
  // This calls the menu's handler directly instead of pressing the button. The tests for keys,
  // pad, mouse and finger go in through the button itself.
  Pokedex* open_pokedex() {
    open_menu();
    menu->on_menu_item_pressed("pokedex");
    frame(1);
    return menu->pokedex();
  }
  // A focused menu button is reported by its item's key, such as "pokedex". Any other control is
  // reported by its node name, such as "PropsButton", and no focus at all gives "(none)".
  std::string focused() const {
    eng::Control* f = menu->layer()->focus_owner();
    for (kel::MenuItem* it : menu->items()) {
      if (it->button() == f) return it->key;
    }
    return f ? f->name() : "(none)";
  }
  // A tap and the frame that answers it.
  void key(SDL_Keycode k) {
    // The qualified name is needed: a plain key(k) would call this same method again without end.
    GameWorld::key(k);
    frame(1);
  }
  void pad(SDL_GameControllerButton b) {
    GameWorld::pad(b);
    frame(1);
  }
  // The press goes to a point on the screen, not to the control: a control at (100, 40) of size 60
  // x 20 is pressed at (130, 50). It must therefore be laid out and in view, which is why tests
  // step a frame or scroll first.
  void press_at(eng::Control* c, bool finger) {
    const eng::Vec2 p = c->global_rect().position + c->size() * 0.5;
    if (finger) {
      tree->input(eng::InputEvent::make_touch(0, true, p));
      tree->input(eng::InputEvent::make_touch(0, false, p));
    } else {
      // The pointer moves onto the control before the button goes down, as it would with a real
      // mouse.
      tree->input(eng::InputEvent::make_mouse_motion(p, {}));
      tree->input(eng::InputEvent::make_mouse_button(SDL_BUTTON_LEFT, true, p));
      tree->input(eng::InputEvent::make_mouse_button(SDL_BUTTON_LEFT, false, p));
    }
    frame(1);
  }

  eng::InputMap map;
  // Null until open_menu() ran; owned by the tree.
  kel::MainMenu* menu = nullptr;
};

// The rules decide which tiles exist and the career only sets the unlocked flag. Three career ids
// therefore still give 23 entries, two of them unlocked.
TEST_F(PokedexTest, ThePropsTabListsTheItemRulesInTableOrderUnlockedByTheCareer) {
  const std::vector<std::string> rules = {"e-302051", "t-300014", "t-300017", "t-500001", "e-300051", "e-300151",
                                          "e-300251", "e-300351", "t-500002", "t-300019", "t-400005", "e-301051",
                                          "e-301851", "e-300751", "e-302151", "e-301751", "t-300061", "t-300060",
                                          "t-500008", "t-500010", "t-500012", "t-500022", "t-500023"};
  // An item the career holds that no rule names (a hero id, an item of an old build) adds nothing.
  const auto entries = kel::pokedex_entries(setting(), PokedexCategory::PROPS, {"t-300014", "1002", "e-300751"}, {});
  EXPECT_EQ(ids_of(entries), rules) << "13 treasures and 10 pieces; hero and difficulty rules give no tile";
  EXPECT_EQ(ids_of(entries, true), (std::vector<std::string>{"t-300014", "e-300751"}));
  EXPECT_EQ(entries[0].unlock_tips, "蕉李广通关任意难度") << "the rule's condition, shown while locked";
  for (const PokedexEntry& e : entries) {
    // This has to stop the test, because the next line dereferences the row.
    ASSERT_TRUE(e.cfg) << e.id;
    EXPECT_EQ((*e.cfg)["item_id"], e.id);
  }
}

// The expected size is counted from the table as it stands, so the test holds when rules are
// added.
TEST_F(PokedexTest, AnUnlockRuleForAnItemNoTableHasIsLeftOutWithALogLine) {
  const auto before = kel::pokedex_entries(setting(), PokedexCategory::PROPS, {}, {}).size();
  // The new rule has a key of its own and names an item that has no row. The career below holds
  // that very item, which must not bring it into the list either.
  setting().put_row("unlock_info", kel::RowKey(int64_t{999}),
                    std::make_shared<Json>(Json{{"career_id", 999}, {"desc", "x"}, {"unlock_item_id", "t-999999"}}));
  // The capture starts after the first listing, so the count covers the second one alone.
  eng::log::Capture log;
  const auto entries = kel::pokedex_entries(setting(), PokedexCategory::PROPS, {"t-999999"}, {});
  EXPECT_EQ(entries.size(), before);
  EXPECT_EQ(log.count("t-999999"), 1) << log.text;
}

TEST_F(PokedexTest, TheMonsterTabListsEveryRowMetByTheProgressFileAndLogsIdsWithoutARow) {
  // Ids as a file may hold them: a real for a whole number, and one no row has.
  give({}, "[3301.0,1101,9999]");
  // 3301.0 reads as 3301, and 9999 stays in the saver's list in file order. Leaving out an id
  // without a row is up to the bestiary, not the saver.
  EXPECT_EQ(services->progressive_saver().monster_unlocked(), (std::vector<int64_t>{3301, 1101, 9999}));
  // The capture must be in place before the bestiary opens, since the line is logged during the
  // opening, before the monster tab is chosen.
  eng::log::Capture log;
  Pokedex* p = open_pokedex();
  EXPECT_EQ(log.count("9999"), 1) << log.text;
  p->show_category(PokedexCategory::MONSTER);
  // Monsters not met get a tile too, so the number of tiles equals the number of rows however many
  // ids the progress file holds.
  ASSERT_EQ(p->tiles().size(), setting().monster.size());
  std::vector<std::string> table_order;
  for (const auto& [key, row] : setting().monster.data) table_order.push_back(key.str());
  std::vector<std::string> shown, met;
  for (kel::PokedexItem* t : p->tiles()) {
    shown.push_back(t->entry().id);
    if (t->entry().unlocked) met.push_back(t->entry().id);
  }
  EXPECT_EQ(shown, table_order);
  EXPECT_EQ(met, (std::vector<std::string>{"1101", "3301"})) << "in table order, not the order met";
  for (kel::PokedexItem* t : p->tiles()) {
    EXPECT_EQ(t->text(), t->entry().unlocked ? "" : "?") << t->entry().id;
  }
  EXPECT_EQ(p->tiles()[0]->icon(), "assets/items/monster/moster_1101.png") << "the icon from res up to its '/'";
}

// This checks describe_entry() alone, without a menu: an entry goes in, and the texts, the number
// of lines and the choice between tile and figure come out.
TEST_F(PokedexTest, WhatAnEntryShows) {
  // The "First seen in chapter" line comes out in the chosen locale. The item names expected below
  // stay as the table has them, even with English set.
  eng::translation().load_json(kel::data_path("translations.json"));
  eng::translation().set_locale("en");
  // The result of find() is dereferenced at once, so the id must be in the item table.
  auto row = [&](const char* id) { return setting().item_cfg.find(id)->cfg; };
  auto monster = [&](int64_t id) {
    // An unknown id gives a null row here, which the ASSERT at the top of the case loop catches.
    const kel::RowPtr* r = setting().monster.data.find(kel::RowKey(id));
    return r ? *r : nullptr;
  };
  // A copy of a row with a column changed (null: left out).
  auto with = [](kel::RowPtr r, const char* col, Json v) {
    // The row is shared with the settings table, so the change is made to a copy and the table
    // keeps its own values.
    auto c = std::make_shared<Json>(*r);
    if (v.is_null()) {
      c->erase(col);
    } else {
      (*c)[col] = v;
    }
    return kel::RowPtr(c);
  };
  struct Case {
    const char* name;
    PokedexEntry entry;
    // Read for props only. A monster's name is compared with its row, so monster cases leave this
    // empty.
    std::string name_text;
    // For a met monster the row's own desc is expected instead, and this stays empty.
    std::string desc;
    size_t lines;
    bool big_tile;
    bool figure;
    // Compared only where a figure is expected; the 1.0 in the other cases is a filler.
    double scale;
  };
  const Case cases[] = {
      {"locked prop",
       {PokedexCategory::PROPS, false, "e-302051", row("e-302051"), "蕉李广通关任意难度"},
       "",
       "蕉李广通关任意难度",
       0,
       true,
       false,
       1.0},
      {"unlocked prop",
       {PokedexCategory::PROPS, true, "e-302051", row("e-302051"), "?"},
       "橡胶服",
       "远程攻击触碰到墙面后进行弹射",
       2,
       true,
       false,
       1.0},
      {"unlocked prop without a desc",
       {PokedexCategory::PROPS, true, "t-300014", with(row("t-300014"), "desc", nullptr)},
       "毒素催化剂",
       kel::kNoDesc,
       0,
       true,
       false,
       1.0},
      {"monster not met, first seen 1-3",
       {PokedexCategory::MONSTER, false, "1107", monster(1107)},
       "",
       "First seen in chapter 1, difficulty 3",
       0,
       true,
       false,
       1.0},
      {"monster not met with a broken 'first'",
       {PokedexCategory::MONSTER, false, "1101", with(monster(1101), "first", "one")},
       "",
       "???",
       0,
       true,
       false,
       1.0},
      {"met boss 3301", {PokedexCategory::MONSTER, true, "3301", monster(3301)}, "", "", 0, false, true, 0.2},
      {"met monster without a scale of its own",
       {PokedexCategory::MONSTER, true, "1101", monster(1101)},
       "",
       "",
       0,
       false,
       true,
       1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.entry.cfg);
    const kel::PokedexDetail d = kel::describe_entry(c.entry);
    const Json& r = *c.entry.cfg;
    if (c.entry.type == PokedexCategory::MONSTER) {
      EXPECT_EQ(d.name, r["name"]) << "a monster's name shows met or not";
      EXPECT_EQ(d.name_rarity, 1);
      EXPECT_EQ(d.desc, c.entry.unlocked ? r["desc"].get<std::string>() : c.desc);
    } else {
      EXPECT_EQ(d.name, c.name_text);
      EXPECT_EQ(d.desc, c.desc);
      // A locked prop has no name to colour, so its rarity is left unchecked.
      if (c.entry.unlocked) {
        EXPECT_EQ(d.name_rarity, r["rarity"]);
      }
    }
    EXPECT_EQ(d.lines.size(), c.lines);
    EXPECT_EQ(d.big_tile, c.big_tile);
    EXPECT_EQ(d.figure, c.figure);
    if (c.figure) {
      EXPECT_DOUBLE_EQ(d.figure_scale, c.scale);
    }
  }
}

// One prop and one boss are unlocked, so both kinds of detail are seen in turn: attribute lines
// with a big tile, then a skeleton figure. The last switch must leave nothing of either.
TEST_F(PokedexTest, PressingATileFillsTheDescriptionAndSwitchingTabsClearsIt) {
  give({"e-302051"}, "[3301]");
  Pokedex* p = open_pokedex();
  ASSERT_TRUE(p->visible());
  // The rubber suit is the first rule in the table, so its tile comes first.
  kel::PokedexItem* rubber = p->tiles()[0];
  ASSERT_EQ(rubber->entry().id, "e-302051");
  EXPECT_EQ(rubber->icon(), "assets/items/icons/e-302051.png");
  EXPECT_EQ(rubber->bg(), "interface/assets/$pic_xjr_sd_pzk_6");
  press_at(rubber, false);
  EXPECT_EQ(p->name_label()->text(), "橡胶服");
  EXPECT_EQ(p->attr_list()->children().size(), 2u);
  EXPECT_TRUE(p->big_tile()->visible());

  p->show_category(PokedexCategory::MONSTER);
  // The chosen tab's button moves to kCurrentTabX while the other one goes back to kTabX.
  EXPECT_DOUBLE_EQ(p->monster_button()->position().x, Pokedex::kCurrentTabX);
  EXPECT_DOUBLE_EQ(p->props_button()->position().x, Pokedex::kTabX);
  EXPECT_EQ(p->category_label()->text(), "怪物");
  // The search comes after the switch because tiles() now holds the monster tab's tiles. `rubber`
  // belongs to the earlier list and is not used again.
  auto boss = std::find_if(p->tiles().begin(), p->tiles().end(), [](auto* t) { return t->entry().id == "3301"; });
  ASSERT_NE(boss, p->tiles().end());
  // The new tiles need a frame to get their places before the scroll can work out how far to go,
  // and the second frame settles the new offset before the press reads the boss's position.
  frame(1);
  p->scroll()->ensure_control_visible(*boss);
  frame(1);
  ASSERT_GT(p->scroll()->scroll().y, 0) << "the boss sits below the first rows";
  press_at(*boss, true);
  EXPECT_EQ(p->name_label()->text(), (*(*boss)->entry().cfg)["name"]) << "a finger on a tile scrolled into view";
  EXPECT_FALSE(p->big_tile()->visible());
  ASSERT_TRUE(p->figure()->has_skeleton());
  EXPECT_DOUBLE_EQ(p->figure()->scale().x, 0.2);
  // Track 0 must have an animation before its name and loop flag can be read.
  ASSERT_TRUE(p->figure()->get_current(0));
  EXPECT_EQ(p->figure()->get_current(0)->animation_name(), "idle");
  EXPECT_TRUE(p->figure()->get_current(0)->loop());

  p->show_category(PokedexCategory::PROPS);
  frame(1);
  EXPECT_EQ(p->name_label()->text(), "");
  EXPECT_EQ(p->desc_label()->text(), "");
  EXPECT_FALSE(p->big_tile()->visible());
  EXPECT_FALSE(p->figure()->has_skeleton()) << "the figure goes with the description";
  EXPECT_TRUE(p->attr_list()->children().empty());
}

TEST_F(PokedexTest, KeysAndAPadReachTheBestiaryWorkItAndComeBackToItsEntry) {
  // Both devices take the same steps through the same checks. The functions get the fixture as an
  // argument because the table is built apart from any one round.
  struct Case {
    const char* name;
    std::function<void(PokedexTest&)> down, accept, cancel;
  };
  const Case cases[] = {
      {"keys", [](PokedexTest& t) { t.key(SDLK_DOWN); }, [](PokedexTest& t) { t.key(SDLK_RETURN); },
       [](PokedexTest& t) { t.key(SDLK_ESCAPE); }},
      {"pad", [](PokedexTest& t) { t.pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN); },
       [](PokedexTest& t) { t.pad(SDL_CONTROLLER_BUTTON_A); }, [](PokedexTest& t) { t.pad(SDL_CONTROLLER_BUTTON_B); }},
  };
  give({}, "[]");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_menu();
    int backs = 0;
    // The connection is made to this round's bestiary, so the count starts at 0 for each device.
    menu->pokedex()->back_to_menu.connect([&] { ++backs; });
    c.down(*this);
    // Two steps down from the entry that has the focus at the start lead to the bestiary.
    c.down(*this);
    ASSERT_EQ(focused(), "pokedex");
    c.accept(*this);
    frame(1);
    Pokedex* p = menu->pokedex();
    ASSERT_TRUE(p->visible());
    EXPECT_EQ(focused(), "PropsButton");
    c.down(*this);
    EXPECT_EQ(focused(), "MonsterButton");
    c.accept(*this);
    EXPECT_EQ(p->current_category(), PokedexCategory::MONSTER);
    // Into the grid and onto a tile: its press shows the entry.
    for (int i = 0; i < 8 && focused().rfind("PokedexItem_", 0) != 0; ++i) {
      // Wrapping the literal in a std::string compares the text; two plain char pointers would
      // compare addresses.
      if (c.name == std::string("keys")) {
        key(SDLK_RIGHT);
      } else {
        pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
      }
    }
    // rfind(prefix, 0) == 0 means "starts with". This also fails when the loop used up its 8 steps
    // without reaching a tile.
    ASSERT_EQ(focused().rfind("PokedexItem_", 0), 0u) << focused();
    c.accept(*this);
    // No monster is met here, yet a name appears, because monster names show for locked entries as
    // well.
    EXPECT_FALSE(p->name_label()->text().empty());
    c.cancel(*this);
    frame(1);
    EXPECT_FALSE(p->visible());
    // One cancel gives exactly one signal, so nothing closes the screen twice.
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(focused(), "pokedex") << "the menu gives the focus back to the bestiary's entry";
  }
}

TEST_F(PokedexTest, AMouseAndAFingerOpenItAndItsCloseButton) {
  for (bool finger : {false, true}) {
    SCOPED_TRACE(finger ? "finger" : "mouse");
    open_menu();
    press_at(menu->item("pokedex")->button(), finger);
    frame(1);
    Pokedex* p = menu->pokedex();
    ASSERT_TRUE(p->visible());
    press_at(p->monster_button(), finger);
    EXPECT_EQ(p->current_category(), PokedexCategory::MONSTER);
    // This test gives no progress, so the first monster is not met: its name shows and its figure
    // does not.
    press_at(p->tiles()[0], finger);
    EXPECT_EQ(p->name_label()->text(), "面包小弟");
    EXPECT_FALSE(p->figure()->has_skeleton()) << "not met: no figure";
    press_at(p->close_button(), finger);
    EXPECT_FALSE(p->visible());
  }
}

TEST_F(PokedexTest, AFingerDraggedOverTheGridScrollsItWithoutPressingATile) {
  Pokedex* p = open_pokedex();
  p->show_category(PokedexCategory::MONSTER);
  frame(1);
  // The start point is the middle of the eleventh tile, so the finger goes down on something that
  // a plain tap would press.
  kel::PokedexItem* tile = p->tiles()[10];
  eng::Vec2 at = tile->global_rect().position + tile->size() * 0.5;
  tree->input(eng::InputEvent::make_touch(0, true, at));
  for (int i = 0; i < 10; ++i) {
    // Ten steps of 40 carry the finger 400 up from the start. Each event holds the new position
    // and the step, and the two must agree.
    at.y -= 40;
    tree->input(eng::InputEvent::make_drag(0, at, {0, -40}));
  }
  // The release is where a tap would count as a press, so the empty name below is checked after
  // it.
  tree->input(eng::InputEvent::make_touch(0, false, at));
  frame(1);
  EXPECT_GT(p->scroll()->scroll().y, 0) << "the rows below come up";
  EXPECT_EQ(p->name_label()->text(), "") << "a drag is no press";
}

}  // namespace
