// The run set-up wizard: its steps and their focus graph by keys and pads, the roster's
// locks by the career, the weapon shelves' places, the chapter and difficulty locks, the
// inner world, the touch path, and the run start with its locked exits.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_layer.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/core/input_service.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/services/new_run_status.h"
#include "game/tables/row_access.h"
#include "game/ui/equip_panel.h"
#include "game/ui/item_tooltip.h"
#include "game/ui/wizard/character_selection.h"
#include "game/ui/wizard/selection_control_manager.h"
#include "support/fake_check_point.h"
#include "support/game_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using test_support::FakeCheckPoint;

// Runs the wizard on real services, with empty nodes for the battle and menu scenes and a fake
// check point. Input goes in through the tree, and a run's outcome is read from the build counters
// and the challenge service's start record. The members are public because lambdas in the test
// tables reach them through a plain WizardTest&, which protected access would not allow.
class WizardTest : public test_support::GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    // Registered before start(), and run each time the scene is built, so the counter shows how
    // often the wizard really asked for a battle.
    registry.add("rooms/mobile/dreamscape", [this] {
      ++battles_built;
      // Captured while the scene is being built. Reading it after the test could not tell whether
      // it was set before or after.
      battle_status_when_built = services->challenge().battle_status;
      return std::make_unique<eng::Node>("Battle");
    });
    registry.add("main/mobile/ui_main", [this] {
      ++menus_built;
      return std::make_unique<eng::Node>("Menu");
    });
    start();
    // The original port is kept first, since the next line replaces it with a pointer to a member
    // of this fixture.
    saved_ = services->challenge().check_point();
    services->challenge().set_check_point(&cp);
    map = eng::InputMap::with_defaults();
    // Adds the wizard's own actions to the default map; open_wizard() then hands the map's address
    // to each wizard.
    kel::add_wizard_actions(map);
  }
  // The original port goes back before the services are torn down, so they never hold a pointer to
  // the fixture's cp after it is gone. services is checked because SetUp may have failed before
  // making them.
  void TearDown() override {
    if (services) services->challenge().set_check_point(saved_);
    GameFixture::TearDown();
  }
  // Changes go straight into the saved career. The tests set the unlocks before open_wizard(), and
  // open a new wizard when an unlock changes.
  kel::LocalStorage& career() { return services->gd().saver.local_storage(); }
  // Replaces the current scene with a new wizard. Pointers from an earlier wizard must not be used
  // after this, so the loops fetch a new one on each pass.
  kel::CharacterSelection* open_wizard() {
    auto made = std::make_unique<kel::CharacterSelection>();
    kel::CharacterSelection* w = made.get();
    w->layer()->set_input_map(&map);
    tree->set_current_scene(std::move(made));
    frame(2);
    return w;
  }
  // Sends a press and a release at the control's centre through the tree, as a mouse or as finger
  // 0. The event finds its target by position, so a control that is covered or hidden is not
  // reached the way a direct call would reach it.
  void click(eng::Control* c, bool finger = false) {
    const eng::Vec2 p = c->global_rect().position + c->size() * 0.5;
    if (finger) {
      tree->input(eng::InputEvent::make_touch(0, true, p));
      tree->input(eng::InputEvent::make_touch(0, false, p));
    } else {
      tree->input(eng::InputEvent::make_mouse_button(SDL_BUTTON_LEFT, true, p));
      tree->input(eng::InputEvent::make_mouse_button(SDL_BUTTON_LEFT, false, p));
    }
  }
  // The focus index counts within the list of the current page, not over all heroes. The list must
  // not be empty.
  std::string focused_hero(kel::CharacterSelection* w) const {
    return w->characters()->characters()[w->characters()->current_focused_index].id;
  }
  // Keys to a hero of the first page, and its confirm.
  void choose_hero(kel::CharacterSelection* w, const std::string& id) {
    // At most five moves to the right, one for each slot of a page, and none if the hero is
    // already focused.
    for (int i = 0; i < 5 && focused_hero(w) != id; ++i) key(SDLK_RIGHT);
    // A failed ASSERT leaves just this helper and the calling test carries on. Most callers
    // therefore check the step right after it.
    ASSERT_EQ(focused_hero(w), id);
    // Confirms the hero. This leads to step 2 if the hero is unlocked.
    key(SDLK_RETURN);
  }
  std::string scene_name() const { return tree->current_scene() ? tree->current_scene()->name() : ""; }

  FakeCheckPoint cp;
  eng::InputMap map;
  int battles_built = 0;
  int menus_built = 0;
  bool battle_status_when_built = false;

 private:
  // Not owned: the service's own port, held for TearDown.
  kel::CheckPointPort* saved_ = nullptr;
};

// Pages count from 0 and hold five heroes: 5 heroes end on page 0, the sixth opens page 1, the
// eleventh page 2. No heroes give page 0, never -1.
TEST(WizardPages, TheLastPageComesFromTheNumberOfHeroes) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {4, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 2}};
  for (auto [heroes, last] : cases) EXPECT_EQ(kel::CharacterSelection::last_page(heroes), last) << heroes;
}

TEST_F(WizardTest, ItOpensAtStepOneOnTheFirstHeroWithNothingChosen) {
  kel::CharacterSelection* w = open_wizard();
  EXPECT_EQ(w->current_step(), 1);
  EXPECT_EQ(w->current_chapter, 1);
  EXPECT_EQ(w->selected_character(), nullptr);
  EXPECT_TRUE(w->selected_weapon().empty());
  EXPECT_EQ(w->characters()->characters().size(), 4u) << "the four heroes of the table on one page";
  EXPECT_EQ(focused_hero(w), "1001");
  // Hero 1001 is open without any unlock in the career, so the wizard can be confirmed at once.
  EXPECT_TRUE(w->confirmable());
  EXPECT_EQ(w->header()->text(), kel::CharacterSelection::kPickHero);
  // One page: both page actions and both arrows leave it.
  key(SDLK_PAGEDOWN);
  click(w->characters()->arrow(1));
  EXPECT_EQ(w->current_page, 0);
}

TEST_F(WizardTest, TheAttributeLinesExplainThemselvesWhenPointedAt) {
  kel::CharacterSelection* w = open_wizard();
  // A locked hero's lines are shown as well, so focus alone is enough here.
  key(SDLK_RIGHT);  // 1002: five attributes
  ASSERT_EQ(w->attr_list()->child_count(), 5);
  auto* line = dynamic_cast<kel::AttrLine*>(w->attr_list()->children()[0].get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->title, "射程");
  EXPECT_EQ(line->desc, "100");
  EXPECT_FALSE(w->attr_pop()->visible());
  // Only a pointer motion is sent, no press: pointing at the line opens the explanation.
  tree->input(eng::InputEvent::make_mouse_motion(line->global_rect().position + line->size() * 0.5, {}));
  EXPECT_TRUE(w->attr_pop()->visible());
  EXPECT_EQ(w->attr_pop()->title(), "射程");
  // A point away from the line, which must close it again.
  tree->input(eng::InputEvent::make_mouse_motion({5, 1900}, {}));
  EXPECT_FALSE(w->attr_pop()->visible());
  key(SDLK_RIGHT);  // another hero's lines replace them
  // 8 and not 5 + 8 = 13, so the old lines are removed before the new ones go in.
  EXPECT_EQ(w->attr_list()->child_count(), 8);
}

TEST_F(WizardTest, HeroFocusWrapsAndVerticalMovesActLikeHorizontalOnes) {
  kel::CharacterSelection* w = open_wizard();
  struct Move {
    SDL_Keycode key;
    const char* then;
  };
  // The focus runs in a ring over the four heroes: left from 1001 gives 1004 and right comes back.
  // Down steps on like right, up steps back like left.
  const Move moves[] = {
      {SDLK_LEFT, "1004"}, {SDLK_RIGHT, "1001"}, {SDLK_DOWN, "1002"}, {SDLK_UP, "1001"}, {SDLK_UP, "1004"}};
  for (const Move& m : moves) {
    key(m.key);
    EXPECT_EQ(focused_hero(w), m.then) << SDL_GetKeyName(m.key);
  }
}

TEST_F(WizardTest, ALockedHeroShowsItsConditionAndNoConfirmAcceptsIt) {
  kel::CharacterSelection* w = open_wizard();
  key(SDLK_RIGHT);  // 1002, locked without a career
  ASSERT_EQ(focused_hero(w), "1002");
  const kel::PictureLook& look = w->characters()->picture(1)->look;
  // 2 is the look of a locked hero, 1 that of an available hero without the focus, as checked
  // further down.
  EXPECT_EQ(look.grayscale, 2);
  EXPECT_EQ(look.gray_ratio, 1.5);
  // The lock has to show in three places at once: the wizard refuses, the confirm button is gone
  // and the chapter row is hidden.
  EXPECT_FALSE(w->confirmable());
  EXPECT_FALSE(w->hero_confirm()->visible());
  EXPECT_FALSE(w->chapter_row()->visible());
  // The hint says "at least" ("达到"), as the unlock rule tests it.
  EXPECT_EQ(w->unlock_label()->text(), "解锁条件：任意角色射程达到100");
  // Key and pad are both tried, because each has its own way to the confirm action.
  key(SDLK_RETURN);
  pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(w->current_step(), 1);
  EXPECT_EQ(w->selected_character(), nullptr);
  EXPECT_EQ(w->characters()->picture(0)->look.grayscale, 1) << "the unfocused available hero";

  // Unlocked by the career, the same hero can be chosen.
  career().character_unlock.push_back("1002");
  // A new wizard reads the changed career. w and look belong to the old one and are not used from
  // here on.
  kel::CharacterSelection* again = open_wizard();
  key(SDLK_RIGHT);
  EXPECT_TRUE(again->confirmable());
  EXPECT_TRUE(again->unlock_label()->text().empty());
  key(SDLK_RETURN);
  EXPECT_EQ(again->current_step(), 2);
  EXPECT_EQ(again->selected_weapon(), "w-100011") << "the hero's first weapon";
}

TEST_F(WizardTest, EveryShelfPlaceIsReachedByKeysAndByThePad) {
  // Opens the heroes the table below visits; 1001 needs no unlock.
  career().character_unlock = {"1002", "1003", "1004"};
  struct Case {
    const char* hero;
    std::vector<std::string> weapons;
  };
  // The expected weapons in shelf order, which is also the order in which the ring is walked.
  const Case cases[] = {{"1001", {"w-100021", "w-100041", "w-100051"}},
                        {"1002", {"w-100011", "w-100021"}},
                        {"1004", {"w-100051", "w-100061", "w-100131"}}};
  // Each direction walks the shelf's ring of filled places.
  struct Device {
    const char* name;
    // The fixture is passed in, so the same table of moves serves keys and pad without capturing
    // anything.
    std::function<void(WizardTest&)> next, prev, down, up;
  };
  const Device devices[] = {
      {"keys", [](WizardTest& t) { t.key(SDLK_RIGHT); }, [](WizardTest& t) { t.key(SDLK_LEFT); },
       [](WizardTest& t) { t.key(SDLK_DOWN); }, [](WizardTest& t) { t.key(SDLK_UP); }},
      {"pad", [](WizardTest& t) { t.pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); },
       [](WizardTest& t) { t.pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT); },
       [](WizardTest& t) { t.pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN); },
       [](WizardTest& t) { t.pad(SDL_CONTROLLER_BUTTON_DPAD_UP); }},
  };
  for (const Case& c : cases) {
    for (const Device& d : devices) {
      SCOPED_TRACE(std::string(c.hero) + " by " + d.name);
      // Each pairing starts with a new wizard, so the first weapon is selected again.
      kel::CharacterSelection* w = open_wizard();
      choose_hero(w, c.hero);
      ASSERT_EQ(w->current_step(), 2);
      EXPECT_EQ(w->shelf(0)->weapons, c.weapons);
      // These heroes have at most three weapons, so everything fits on the first shelf.
      for (int s = 1; s < kel::CharacterSelection::kShelves; ++s) EXPECT_TRUE(w->shelf(s)->weapons.empty());
      const int n = static_cast<int>(c.weapons.size());
      EXPECT_EQ(w->selected_weapon(), c.weapons[0]);
      EXPECT_TRUE(w->shelf(0)->place_at(0)->lit);
      // Runs up to n inclusive, so the last move wraps: with three weapons the places visited are
      // 1, 2 and 0.
      for (int i = 1; i <= n; ++i) {
        d.next(*this);
        EXPECT_EQ(w->selected_weapon(), c.weapons[i % n]) << "right to place " << i % n + 1;
        // Checks every place and not just the target, so a place left lit from the previous move
        // is caught.
        for (int p = 0; p < n; ++p) EXPECT_EQ(w->shelf(0)->place_at(p)->lit, p == i % n);
      }
      d.prev(*this);
      EXPECT_EQ(w->selected_weapon(), c.weapons[n - 1]) << "left from the first wraps to the last";
      // With a single filled shelf there is nowhere to go vertically, so down acts as next and up
      // as previous.
      d.down(*this);
      EXPECT_EQ(w->selected_weapon(), c.weapons[0]);
      d.up(*this);
      EXPECT_EQ(w->selected_weapon(), c.weapons[n - 1]);
    }
  }
}

// Two more hero rows: "1005" banned, "1006" open with six weapons (two shelves).
TEST_F(WizardTest, ASecondPageABannedSlotAndTwoShelvesOfWeapons) {
  kel::Setting& setting = services->setting();
  // Copied from an existing row, so every column is present and just the changed ones differ. 1006
  // also inherits that 1001 is open from the start.
  Json banned = *setting.character.row("1001");
  banned["character_id"] = 1005;
  banned["ban"] = 1;
  banned["name"] = "banned";
  setting.characters.put("1005", banned);
  Json six = *setting.character.row("1001");
  six["character_id"] = 1006;
  six["name"] = "six";
  six["weapon"] = {"w-100011", "w-100021", "w-100031", "w-100041", "w-100051", "w-100061"};
  setting.characters.put("1006", six);

  kel::CharacterSelection* w = open_wizard();
  // Four heroes of the table and two new ones make six, so the last page is 1. The banned hero
  // still counts for the paging: it takes the fifth slot of page 0 and leaves 1006 alone on page
  // 1.
  EXPECT_EQ(w->max_page, 1);
  ASSERT_EQ(w->characters()->characters().size(), 4u) << "the banned hero is left out";
  EXPECT_FALSE(w->characters()->picture(4)->visible()) << "its slot stays empty";
  // Left from the first hero wraps backwards and would meet the empty fifth slot first.
  key(SDLK_LEFT);
  EXPECT_EQ(focused_hero(w), "1004") << "the focus passes over the empty slot";
  EXPECT_EQ(w->hero_name()->text(), "毒菇老人") << "the preview shows the lit hero";
  key(SDLK_PAGEUP);
  EXPECT_EQ(w->current_page, 0) << "no page before the first";
  key(SDLK_PAGEDOWN);
  ASSERT_EQ(w->current_page, 1);
  ASSERT_EQ(w->characters()->characters().size(), 1u);
  EXPECT_EQ(focused_hero(w), "1006");
  key(SDLK_PAGEDOWN);
  EXPECT_EQ(w->current_page, 1) << "no page after the last";
  key(SDLK_RETURN);
  ASSERT_EQ(w->current_step(), 2);
  // At step 2 the same key that turned pages before must leave the page alone.
  key(SDLK_PAGEUP);
  EXPECT_EQ(w->current_page, 1) << "pages turn at step 1 only";
  // A shelf holds four weapons, so six split into 4 and 2.
  EXPECT_EQ(w->shelf(0)->weapons.size(), 4u);
  EXPECT_EQ(w->shelf(1)->weapons, (std::vector<std::string>{"w-100051", "w-100061"}));
  // Right walks a shelf's ring; down and up move between the shelves' first places.
  const std::pair<SDL_Keycode, const char*> walk[] = {
      {SDLK_RIGHT, "w-100021"}, {SDLK_RIGHT, "w-100031"}, {SDLK_RIGHT, "w-100041"}, {SDLK_RIGHT, "w-100011"},
      {SDLK_DOWN, "w-100051"},  {SDLK_RIGHT, "w-100061"}, {SDLK_RIGHT, "w-100051"}, {SDLK_DOWN, "w-100011"},
      {SDLK_UP, "w-100051"},    {SDLK_UP, "w-100011"}};
  for (auto [k, weapon] : walk) {
    key(k);
    EXPECT_EQ(w->selected_weapon(), weapon) << SDL_GetKeyName(k);
  }
  // The walk ended on the first shelf, so the second must have given up its selection.
  EXPECT_FALSE(w->shelf(1)->selected().has_value()) << "one shelf holds the choice";
}

TEST_F(WizardTest, TheTipsKeyHoldsTheFocusedWeaponsTooltipOpen) {
  kel::CharacterSelection* w = open_wizard();
  // Press and release are sent separately, because the tooltip lasts as long as the key is held.
  tree->input(eng::InputEvent::make_key(SDLK_t, true));
  EXPECT_FALSE(w->tooltip(false)->visible() || w->tooltip(true)->visible()) << "at step 1 no weapon tip";
  // Released before the next step, so the later press counts as a new one.
  tree->input(eng::InputEvent::make_key(SDLK_t, false));
  choose_hero(w, "1001");
  // From w-100021 to w-100041, the weapon whose name is expected below.
  key(SDLK_RIGHT);
  tree->input(eng::InputEvent::make_key(SDLK_t, true));
  EXPECT_TRUE(w->tooltip(false)->visible() || w->tooltip(true)->visible());
  // There are two tooltips, one for each side, and the weapon's place decides which one opens. The
  // test takes whichever is visible.
  const kel::AttrTipsPanel* shown = w->tooltip(false)->visible() ? w->tooltip(false) : w->tooltip(true);
  EXPECT_EQ(shown->shown().name,
            kel::item_tip({.id = "w-100041", .cfg = services->setting().item_cfg.find("w-100041")}).name);
  tree->input(eng::InputEvent::make_key(SDLK_t, false));
  EXPECT_FALSE(w->tooltip(false)->visible());
  EXPECT_FALSE(w->tooltip(true)->visible());
}

TEST_F(WizardTest, AWeaponTheCareerKeepsLockedCannotBeChosenAndKeysPassOverIt) {
  // Held back for a career unlock, as hidden rows are: in the catalogue and the typed rows.
  kel::Setting& setting = services->setting();
  kel::ItemCfg* kept = setting.item_cfg.find("w-100041");
  ASSERT_NE(kept, nullptr);
  // The lock is set in two places, here in the item catalogue and below in the weapon row, so that
  // both agree.
  kept->hide = true;
  Json row = *setting.weapon.row("w-100041");
  row["hide"] = 1;
  setting.weapons.put("w-100041", row);
  // The same keys are played with the weapon locked and unlocked. Hero 1001 has 100021, 100041 and
  // 100051: locked, right jumps from the first to the third; unlocked, it stops at the second.
  for (bool unlocked : {false, true}) {
    SCOPED_TRACE(unlocked ? "unlocked" : "locked");
    // Written before the wizard opens, so the shelf is filled with this career.
    career().item_unlock = unlocked ? std::vector<std::string>{"w-100041"} : std::vector<std::string>{};
    kel::CharacterSelection* w = open_wizard();
    choose_hero(w, "1001");
    // A locked weapon keeps its place on the shelf; it is marked and not removed.
    EXPECT_EQ(w->shelf(0)->place_at(1)->locked, !unlocked);
    key(SDLK_RIGHT);
    EXPECT_EQ(w->selected_weapon(), unlocked ? "w-100041" : "w-100051");
    key(SDLK_LEFT);
    EXPECT_EQ(w->selected_weapon(), unlocked ? "w-100021" : "w-100021");
    // The middle place is pressed directly, since the keys would pass over it while it is locked.
    click(w->shelf(0)->place_at(1));
    EXPECT_EQ(w->selected_weapon(), unlocked ? "w-100041" : "w-100021") << "a press on a locked place chooses nothing";
  }
  // The start record takes a locked weapon from nobody: the hero's first is worn instead.
  career().item_unlock.clear();
  // Called without a wizard, to show that the record does its own check and does not rely on the
  // shelf having refused the weapon.
  kel::write_new_run_status({.hero = "1001", .weapon = "w-100041"});
  EXPECT_EQ(services->challenge().initial_status()["weapon"], "w-100021");
  career().item_unlock = {"w-100041"};
  kel::write_new_run_status({.hero = "1001", .weapon = "w-100041"});
  EXPECT_EQ(services->challenge().initial_status()["weapon"], "w-100041");
}

TEST_F(WizardTest, SteppingBackWithdrawsTheHeroAndANewChoiceRefillsTheShelves) {
  // Set before the wizard opens, because this test keeps one wizard throughout.
  career().character_unlock = {"1004"};
  kel::CharacterSelection* w = open_wizard();
  choose_hero(w, "1001");
  EXPECT_EQ(w->header()->text(), "小明");
  key(SDLK_RIGHT);
  key(SDLK_RIGHT);
  EXPECT_EQ(w->selected_weapon(), "w-100051");
  // One step back from the weapons. The chosen hero is dropped, which the index of -1 stands for,
  // and the header asks for a hero again.
  key(SDLK_ESCAPE);
  EXPECT_EQ(w->current_step(), 1);
  EXPECT_EQ(w->characters()->current_character_index, -1);
  EXPECT_EQ(w->header()->text(), kel::CharacterSelection::kPickHero);
  // The cancel at step 1 stays and replays the step-1 look.
  key(SDLK_ESCAPE);
  EXPECT_EQ(w->current_step(), 1);
  EXPECT_EQ(w->last_step(), 1);
  EXPECT_FALSE(w->hero_mask()->visible());
  // The focus may stand on any hero now; the helper walks the ring until it meets 1004.
  choose_hero(w, "1004");
  // The shelf must hold the new hero's weapons alone, with none left over from 1001.
  EXPECT_EQ(w->shelf(0)->weapons, (std::vector<std::string>{"w-100051", "w-100061", "w-100131"}));
  EXPECT_EQ(w->selected_weapon(), "w-100051");
  EXPECT_EQ(w->selected_character()->name, "毒菇老人");
}

TEST_F(WizardTest, ChaptersOpenByTheCareer) {
  struct Case {
    int chapter_unlock;
    std::vector<int> after_rights;  // the chapter after each key move right at step 3
  };
  // A move onto a locked chapter lands on chapter 1. With one chapter open, each move right aims
  // at 2 and falls back to 1. With two open the moves give 2, then 3 falls back to 1, then 2. With
  // all three open the ring runs 2, 3, 1.
  const Case cases[] = {{1, {1, 1, 1}}, {2, {2, 1, 2}}, {3, {2, 3, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chapter_unlock);
    career().chapter_unlock = c.chapter_unlock;
    kel::CharacterSelection* w = open_wizard();
    for (int ch = 1; ch <= 3; ++ch) {
      // Button numbers start at 1 here, unlike the difficulty buttons, which start at 0.
      EXPECT_EQ(w->chapter_button(ch)->disabled(), ch > c.chapter_unlock);
      EXPECT_EQ(w->chapter_button(ch)->lock_icon()->visible(), ch > c.chapter_unlock);
    }
    choose_hero(w, "1001");
    // Confirms the weapon, which leads to the chapters at step 3.
    key(SDLK_RETURN);
    ASSERT_EQ(w->current_step(), 3);
    EXPECT_FALSE(w->chapter_mask()->visible());
    for (int expected : c.after_rights) {
      key(SDLK_RIGHT);
      EXPECT_EQ(w->current_chapter, expected);
      // The current chapter is in full colour and carries the focus mark.
      EXPECT_EQ(w->chapter_button(expected)->grayscale, 0);
      EXPECT_TRUE(w->chapter_button(expected)->focus_icon()->visible());
    }
    // A locked chapter chosen any way falls back to chapter 1.
    w->select_chapter(3);
    EXPECT_EQ(w->current_chapter, c.chapter_unlock >= 3 ? 3 : 1);
    EXPECT_EQ(w->chapter_label()->text(), c.chapter_unlock >= 3 ? "Coming soon" : "工厂外围");
  }
}

TEST_F(WizardTest, DifficultiesOpenByTheCareerAndKeyMovesFallBackToTheFirst) {
  // Two difficulties are open, which are the indexes 0 and 1; index 2 and up are locked.
  career().difficulty_unlock = 2;
  kel::CharacterSelection* w = open_wizard();
  kel::DifficultyPanel* d = w->difficulty();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(d->button(i)->disabled(), i >= 2) << i;
    EXPECT_EQ(d->button(i)->lock_icon()->visible(), i >= 2) << i;
  }
  choose_hero(w, "1001");
  // The first Return confirms the weapon, the second the chapter and opens the panel.
  key(SDLK_RETURN);
  key(SDLK_RETURN);
  ASSERT_EQ(w->current_step(), 4);
  EXPECT_TRUE(d->visible());
  EXPECT_TRUE(w->inner_control_tips_item()->visible());
  // Difficulty 1 has two lines: labels 3 and 4 stay empty.
  EXPECT_EQ(d->desc_label(0)->text(), "难度1 (我还年轻)");
  EXPECT_EQ(d->desc_label(2)->text(), "");
  EXPECT_EQ(d->desc_label(3)->text(), "");
  // From index 0, left aims at a locked difficulty and falls back to 0. Right gives 1, the next
  // right aims at the locked 2 and falls back to 0, and the last gives 1 again.
  const std::pair<SDL_Keycode, int> moves[] = {{SDLK_LEFT, 0}, {SDLK_RIGHT, 1}, {SDLK_RIGHT, 0}, {SDLK_RIGHT, 1}};
  for (auto [k, index] : moves) {
    key(k);
    EXPECT_EQ(d->current_diff()->index, index);
    // All five marks are checked, so exactly one can be showing after each move.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d->focus_icon(i)->visible(), i == index);
  }
  // The second difficulty fills the third label, which was empty for the first.
  EXPECT_EQ(d->desc_label(2)->text(), "更凶的精英开始登场");
  // A press on a locked difficulty never makes it current.
  d->button(3)->pressed.emit();
  // The signal was sent past the disabled state of the button, and the current difficulty still
  // has to hold.
  EXPECT_EQ(d->current_diff()->index, 1);
}

TEST_F(WizardTest, AtStepFourTheCancelAndTheCloseStepBackOnceAndGiveTheShelvesBack) {
  struct Case {
    const char* name;
    std::function<void(WizardTest&, kel::CharacterSelection*)> close;
  };
  // Four ways to close the same panel. Pad B comes twice to show that the second press, made while
  // the panel is closing, does not step back once more to 2.
  const Case cases[] = {
      {"Escape", [](WizardTest& t, kel::CharacterSelection*) { t.key(SDLK_ESCAPE); }},
      {"pad B twice",
       [](WizardTest& t, kel::CharacterSelection*) {
         t.pad(SDL_CONTROLLER_BUTTON_B);
         t.pad(SDL_CONTROLLER_BUTTON_B);
       }},
      {"close button", [](WizardTest& t, kel::CharacterSelection* w) { t.click(w->difficulty()->close_button()); }},
      {"mask",
       [](WizardTest& t, kel::CharacterSelection*) {
         // Around the panel's body, which covers the middle.
         const eng::Vec2 p{20, 20};
         t.tree->input(eng::InputEvent::make_touch(0, true, p));
         t.tree->input(eng::InputEvent::make_touch(0, false, p));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kel::CharacterSelection* w = open_wizard();
    choose_hero(w, "1001");
    key(SDLK_RETURN);
    key(SDLK_RETURN);
    ASSERT_EQ(w->current_step(), 4);
    // The wizard gives up its own focus while the panel is open and takes it back after the close.
    EXPECT_FALSE(w->focused);
    // Lets the panel finish opening before it is closed.
    seconds(0.3);
    c.close(*this, w);
    // The step stays at 4 during the closing movement and becomes 3 at its end, which the next 0.3
    // s cover.
    EXPECT_EQ(w->current_step(), 4) << "the step changes when the panel has gone";
    seconds(0.3);
    EXPECT_EQ(w->current_step(), 3);
    EXPECT_FALSE(w->difficulty()->visible());
    EXPECT_TRUE(w->focused);
    // The shelf places have to accept focus again, or keys and pad could no longer reach a weapon.
    EXPECT_EQ(w->shelf(0)->place_at(0)->focus_mode(), eng::FocusMode::all);
    EXPECT_FALSE(w->inner_control_tips_item()->visible());
  }
}

TEST_F(WizardTest, PressingTheChapterConfirmTwiceOpensThePanelOnceAndStepsOnce) {
  kel::CharacterSelection* w = open_wizard();
  choose_hero(w, "1001");
  key(SDLK_RETURN);
  ASSERT_EQ(w->current_step(), 3);
  // Both presses come without a frame between them, one by mouse and one by finger. The second
  // must not start another opening or move past step 4.
  click(w->chapter_confirm());
  click(w->chapter_confirm(), true);
  EXPECT_EQ(w->current_step(), 4);
  EXPECT_TRUE(w->difficulty()->visible());
}

TEST_F(WizardTest, TheWholeWizardByTouchReachesTheThirdWeaponAndStartsTheRun) {
  // The whole path is played once with each pointer. The counter starts from zero on each pass,
  // since the fixture is shared by both.
  for (bool finger : {false, true}) {
    SCOPED_TRACE(finger ? "finger" : "mouse");
    battles_built = 0;
    // The third difficulty is pressed below, so it has to be open.
    career().difficulty_unlock = 3;
    kel::CharacterSelection* w = open_wizard();
    click(w->characters()->touch_area(0), finger);
    click(w->hero_confirm(), finger);
    ASSERT_EQ(w->current_step(), 2);
    // The third place is pressed directly, without walking over the second.
    click(w->shelf(0)->place_at(2), finger);
    EXPECT_EQ(w->selected_weapon(), "w-100051");
    // The place's tooltip opened on the side the place is on.
    const bool right = w->shelf(0)->place_at(2)->global_position().x + 100 > 540;
    // Exactly one of the two tooltips is open: tooltip(false) for a place on the right,
    // tooltip(true) for one on the left.
    EXPECT_EQ(w->tooltip(false)->visible(), right);
    EXPECT_EQ(w->tooltip(true)->visible(), !right);
    click(w->weapon_confirm(), finger);
    // Confirming the weapon also closes the tooltip, which would otherwise stay over the next
    // step.
    EXPECT_FALSE(w->tooltip(false)->visible());
    EXPECT_FALSE(w->tooltip(true)->visible());
    ASSERT_EQ(w->current_step(), 3);
    click(w->chapter_confirm(), finger);
    ASSERT_EQ(w->current_step(), 4);
    frame();  // the panel's row lays its buttons out once shown
    // Buttons count from 0 and the record from 1: button 2 gives a diff of 3.
    click(w->difficulty()->button(2), finger);
    click(w->difficulty()->confirm_button(), finger);
    // Longer than the 1.7 s between the confirm and the request for the battle.
    seconds(2.0);
    EXPECT_EQ(battles_built, 1);
    const Json& st = services->challenge().initial_status();
    EXPECT_EQ(st["weapon"], "w-100051");
    EXPECT_EQ(st["diff"], 3);
  }
}

TEST_F(WizardTest, TheRunStartWritesTheStartRecordOnceAndLocksTheWaysOut) {
  career().character_unlock = {"1004"};
  // Chapter 3 and difficulty 4 are chosen below. Were they locked, the moves would fall back to
  // the first.
  career().chapter_unlock = 3;
  career().difficulty_unlock = 5;
  kel::CharacterSelection* w = open_wizard();
  choose_hero(w, "1004");
  key(SDLK_RIGHT);  // w-100061
  key(SDLK_RETURN);
  key(SDLK_RIGHT);
  key(SDLK_RIGHT);  // chapter 3
  key(SDLK_RETURN);
  key(SDLK_RIGHT);
  key(SDLK_RIGHT);
  key(SDLK_RIGHT);  // difficulty 4
  // Cleared first, so a true value seen while the battle is built must come from this start.
  services->challenge().set_battle_status(false);
  // The confirm that starts the run; everything up to the battle scene happens during the wait
  // after it.
  key(SDLK_RETURN);
  // The monster's change of animation and size is visible at once, before the wait begins.
  EXPECT_EQ(w->difficulty()->monster()->animation, "angre");
  EXPECT_EQ(w->difficulty()->monster()->monster_scale, 0.5);
  // Every way out and a second start do nothing now.
  pad(SDL_CONTROLLER_BUTTON_BACK);
  click(w->close_button());
  // Called directly as well, so the lock must sit in the function and not just on the button. The
  // same goes for the confirm() below.
  w->back_to_main_menu();
  click(w->difficulty()->home_button());
  click(w->difficulty()->close_button());
  key(SDLK_RETURN);
  w->difficulty()->confirm();
  // 1.6 s is just short of the 1.7 s and the next 0.4 s go past it, which pins the moment from
  // both sides.
  seconds(1.6);
  EXPECT_EQ(battles_built, 0) << "the battle is asked for 1.7 s after the confirm";
  seconds(0.4);
  EXPECT_EQ(battles_built, 1);
  // None of the ways out tried above may have asked for the menu, not even late.
  EXPECT_EQ(menus_built, 0);
  EXPECT_TRUE(battle_status_when_built) << "the battle status is set before the scene is built";
  EXPECT_EQ(scene_name(), "Battle");
  const Json& st = services->challenge().initial_status();
  const Json expected = {{"diff", 4},           {"weapon", "w-100061"},
                         {"character", "1004"}, {"treasures", {{"t-100018", 1}}},
                         {"chapter", 3},        {"innerworld", false}};
  // Compared as a whole, so a missing or an additional key fails too.
  EXPECT_EQ(st, expected);
  // The check point receives the weapon as a list, while the start record holds it as a plain
  // text.
  EXPECT_EQ(cp.record["init_weapon"], Json::array({"w-100061"}));
}

TEST_F(WizardTest, APadAloneSetsARunUpAndStartsIt) {
  career().difficulty_unlock = 2;
  career().chapter_unlock = 2;
  // Set before the wizard opens, so it comes up in its pad form.
  kel::input_service()->using_gamepad = true;
  open_wizard();
  // Left from the first of three weapons wraps to the third, w-100051. One move right each gives
  // chapter 2 and difficulty 2, both opened above.
  const SDL_GameControllerButton presses[] = {
      SDL_CONTROLLER_BUTTON_A,                                     // hero 1001
      SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_A,   // its third weapon
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,   // chapter 2
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A};  // difficulty 2, start
  for (SDL_GameControllerButton b : presses) pad(b);
  seconds(2.0);
  // Set back before the ASSERT, because a failing ASSERT leaves the test and would skip it.
  kel::input_service()->using_gamepad = false;
  ASSERT_EQ(battles_built, 1);
  const Json& st = services->challenge().initial_status();
  EXPECT_EQ(st["weapon"], "w-100051");
  EXPECT_EQ(st["chapter"], 2);
  EXPECT_EQ(st["diff"], 2);
}

TEST_F(WizardTest, HeroOneThousandOneStartsWithoutTreasures) {
  kel::CharacterSelection* w = open_wizard();
  choose_hero(w, "1001");
  // Three confirms follow the hero: weapon, chapter and the start itself, each with its first
  // choice.
  key(SDLK_RETURN);
  key(SDLK_RETURN);
  key(SDLK_RETURN);
  seconds(2.0);
  ASSERT_EQ(battles_built, 1);
  const Json& st = services->challenge().initial_status();
  // An empty object, not null and not an empty list.
  EXPECT_EQ(st["treasures"], Json::object());
  EXPECT_EQ(st["character"], "1001");
  EXPECT_EQ(st["diff"], 1);
  EXPECT_EQ(st["chapter"], 1);
}

TEST_F(WizardTest, TheInnerWorldLookHoldsThroughAReopeningAndOnlyChapterOneStartsInIt) {
  kel::Setting& setting = services->setting();
  // The expected texts are wrapped with the panel's own width, so their line breaks match what it
  // shows.
  const int units = kel::DifficultyPanel::kTextUnits;
  const std::string normal = kel::wrap_text(kel::text_of(*setting.chapter.row(1), "desc"), units);
  const std::string inner = kel::wrap_text(kel::text_of(*setting.chapteri.row(1), "desc"), units);
  // If both worlds had the same text, the checks below could not tell them apart.
  ASSERT_NE(normal, inner);
  career().chapter_unlock = 2;
  kel::CharacterSelection* w = open_wizard();
  kel::DifficultyPanel* d = w->difficulty();
  choose_hero(w, "1001");
  key(SDLK_RETURN);
  key(SDLK_RETURN);
  ASSERT_EQ(w->current_step(), 4);
  seconds(0.3);  // grown in full
  EXPECT_EQ(d->chapter_text()->text(), normal);
  click(d->inner_world());
  // If this second press counted, it would switch back and innerworld would be false below.
  click(d->inner_world());  // during the change: ignored
  // Covers the change between the worlds; text, monster and toggle picture are read after it.
  seconds(0.5);
  EXPECT_TRUE(d->innerworld);
  EXPECT_EQ(d->chapter_text()->text(), inner);
  EXPECT_EQ(d->monster()->asset, "moster_34/monster_34_data");
  EXPECT_EQ(d->toggle_icon(), "interface/assets/$pic_bt_fs2");
  // Closed and opened again: the inner world still shows, as the toggle says.
  click(d->close_button());
  seconds(0.3);
  // Closing went back to step 3, so a single Return opens the panel again.
  key(SDLK_RETURN);
  ASSERT_EQ(w->current_step(), 4);
  seconds(0.3);
  EXPECT_TRUE(d->inner_world()->visible());
  EXPECT_EQ(d->chapter_text()->text(), inner);
  EXPECT_EQ(d->chapter_picture()->texture_path, "interface/assets/$pic_xrjm_dtyl_3_3");
  // Chapter 2 has no inner world: no toggle, and its run starts in the normal world.
  click(d->close_button());
  seconds(0.3);
  // Back at step 3 the arrow moves between chapters; chapter 2 is open through the career set
  // above.
  key(SDLK_RIGHT);
  ASSERT_EQ(w->current_chapter, 2);
  key(SDLK_RETURN);
  EXPECT_FALSE(d->inner_world()->visible());
  // The toggle was last switched on, so this answer depends on the chapter as well as on the
  // toggle.
  EXPECT_FALSE(d->inner_world_in_effect());
  EXPECT_EQ(d->chapter_text()->text(), normal);
  key(SDLK_RETURN);
  seconds(2.0);
  ASSERT_EQ(battles_built, 1);
  // The start record follows the world in effect, not the toggle's last position.
  EXPECT_EQ(services->challenge().initial_status()["innerworld"], false);
  EXPECT_EQ(services->challenge().initial_status()["chapter"], 2);
}

TEST_F(WizardTest, TheInnerWorldByTouchKeyOrPadStartsChapterOneInIt) {
  struct Case {
    const char* name;
    std::function<void(WizardTest&, kel::CharacterSelection*)> toggle;
  };
  // The three ways to reach the toggle; each has to lead to the same start record.
  const Case cases[] = {
      {"touch", [](WizardTest& t, kel::CharacterSelection* w) { t.click(w->difficulty()->inner_world(), true); }},
      {"key I", [](WizardTest& t, kel::CharacterSelection*) { t.key(SDLK_i); }},
      {"pad Y", [](WizardTest& t, kel::CharacterSelection*) { t.pad(SDL_CONTROLLER_BUTTON_Y); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    battles_built = 0;
    kel::CharacterSelection* w = open_wizard();
    // Tried too early on purpose: the check after step 4 opens shows that nothing was remembered
    // from it.
    c.toggle(*this, w);  // at step 1 the key does nothing
    choose_hero(w, "1001");
    key(SDLK_RETURN);
    key(SDLK_RETURN);
    // The panel has to be fully open before the toggle is used.
    seconds(0.3);
    EXPECT_FALSE(w->difficulty()->innerworld);
    c.toggle(*this, w);
    // Lets the change finish before the run is started.
    seconds(0.5);
    EXPECT_TRUE(w->difficulty()->innerworld);
    key(SDLK_RETURN);
    seconds(2.0);
    ASSERT_EQ(battles_built, 1);
    EXPECT_EQ(services->challenge().initial_status()["innerworld"], true);
  }
}

TEST_F(WizardTest, ThePadsSelectLeavesForTheMenuFromEveryStepAfterAPause) {
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    menus_built = 0;
    kel::CharacterSelection* w = open_wizard();
    // Choosing a hero gives step 2 and each Return adds one, so step 4 takes two Returns. Step 1
    // needs no key at all.
    if (step > 1) choose_hero(w, "1001");
    for (int s = 2; s < step; ++s) key(SDLK_RETURN);
    ASSERT_EQ(w->current_step(), step);
    pad(SDL_CONTROLLER_BUTTON_BACK);
    // The second press must not ask for the menu again: the count below has to be exactly 1.
    pad(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(w->leaving());
    // Six frames at 1/60 s are 0.1 s, half of the pause.
    frame(6);
    EXPECT_EQ(menus_built, 0) << "not before 0.2 s";
    seconds(0.5);
    EXPECT_EQ(menus_built, 1);
    EXPECT_EQ(battles_built, 0);
    EXPECT_EQ(scene_name(), "Menu");
  }
}

TEST_F(WizardTest, AStartAskedForWhileThePanelLeavesIsRefused) {
  struct Case {
    const char* name;
    bool home;  // the home button, else the panel's close
    // menus and step are the expected results. step is compared for the close case alone, because
    // after the home button the wizard has been replaced by the menu.
    int menus, step;
  };
  const Case cases[] = {{"home", true, 1, 4}, {"close", false, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menus_built = battles_built = 0;
    kel::CharacterSelection* w = open_wizard();
    choose_hero(w, "1001");
    key(SDLK_RETURN);
    key(SDLK_RETURN);
    ASSERT_EQ(w->current_step(), 4);
    // Waits until the panel is fully open, so the presses meet it in its normal place.
    seconds(0.3);
    click(c.home ? w->difficulty()->home_button() : w->difficulty()->close_button());
    click(w->difficulty()->confirm_button());
    // Asked for twice: by a press on the button and by a direct call, which gets past anything
    // that stops the press.
    w->difficulty()->confirm();
    // Longer than the 1.7 s start delay, so a battle wrongly accepted would have been built by
    // now.
    seconds(2.0);
    EXPECT_EQ(menus_built, c.menus);
    EXPECT_EQ(battles_built, 0);
    // Guarded, since w no longer exists once the menu has replaced the wizard.
    if (!c.home) EXPECT_EQ(w->current_step(), c.step);
  }
}

TEST_F(WizardTest, HeldKeysAndRepeatsMoveOnce) {
  kel::CharacterSelection* w = open_wizard();
  // Pressed without a release, so the following event is a true repeat of a held key.
  tree->input(eng::InputEvent::make_key(SDLK_RIGHT, true));
  tree->input(eng::InputEvent::make_key(SDLK_RIGHT, true, 0, SDL_SCANCODE_UNKNOWN, true));  // a repeat
  EXPECT_EQ(focused_hero(w), "1002");
  tree->input(eng::InputEvent::make_key(SDLK_RIGHT, false));
  // A stick held past its threshold moves once until it comes back.
  tree->input(eng::InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.9));
  // The stick is still past its threshold and has not come back, so the change from 0.9 to 1.0 is
  // no new move: 1002 goes to 1003 and no further.
  tree->input(eng::InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 1.0));
  EXPECT_EQ(focused_hero(w), "1003");
  // The return to the centre arms the stick again, and the next push moves once more, to 1004.
  tree->input(eng::InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.0));
  tree->input(eng::InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.9));
  EXPECT_EQ(focused_hero(w), "1004");
}

TEST_F(WizardTest, TheCloseControlShowsThePadHintWhileAPadIsInUse) {
  for (bool pad_in_use : {false, true}) {
    // Set before each opening, as the wizard is expected to show either the pad hint or the close
    // button, never both.
    kel::input_service()->using_gamepad = pad_in_use;
    kel::CharacterSelection* w = open_wizard();
    EXPECT_EQ(w->close_pad_hint()->visible(), pad_in_use);
    EXPECT_EQ(w->close_button()->visible(), !pad_in_use);
  }
  // The flag belongs to the input service and not to this test, so it is left as the other tests
  // expect it.
  kel::input_service()->using_gamepad = false;
}

}  // namespace
