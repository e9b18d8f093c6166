// The main menu: which entry it opens on, how keys, a pad, a mouse and a finger reach and
// press its entries, and what each press starts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/io/os.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_layer.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/core/input_service.h"
#include "game/core/privacy_consent.h"
#include "game/core/services.h"
#include "game/core/tap_ad_service.h"
#include "game/ui/screens/chat_group_button.h"
#include "game/ui/screens/main_menu.h"
#include "game/ui/screens/menu_item.h"
#include "support/fake_check_point.h"
#include "support/fake_store_plugin.h"
#include "support/game_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using test_support::FakeCheckPoint;

// The fixture runs the game with its two follow-up scenes, the battle and the run set-up wizard,
// replaced by empty nodes that count how often they are built, and with a fake check point instead
// of the real save. A test opens the menu, sends events through the tree or calls the menu's press
// handler, lets time pass, then reads the counters, the scene's name and the fake's record. The
// counters and the fake live as long as the test, so tests that loop over cases set them again per
// case.
class MainMenuTest : public test_support::GameFixture {
 public:  // case tables reach them through the fixture
  // The scene builders are registered before start(), and services is used only after it. The real
  // check point is remembered before the fake takes its place, so that TearDown can put it back.
  void SetUp() override {
    GameFixture::SetUp();
    registry.add("rooms/mobile/dreamscape", [this] {
      ++battles_built;
      return std::make_unique<eng::Node>("Battle");
    });
    // The wizard has tests of its own: here it only counts.
    registry.add("interface/HUD/mobile/character_selection", [this] {
      ++wizards_built;
      return std::make_unique<eng::Node>("RunSetup");
    });
    start();
    services->privacy_consent().agree();  // the consent panel has tests of its own
    saved_ = services->challenge().check_point();
    // ResumeTakesTheSavedSetUpUnlessTheSaveCannotBeRebuilt reads these values back from the
    // initial status. The chapter sits inside round_data here but is expected at the top level
    // there.
    cp.record = {{"diff", 3}, {"character", "1002"}, {"innerworld", false}, {"round_data", {{"chapter", 2}}}};
    services->challenge().set_check_point(&cp);
    map = eng::InputMap::with_defaults();
  }
  void TearDown() override {
    // The fake is a member of this fixture, so the service must let go of its address before the
    // fixture goes. The test for services covers a SetUp that ended before they existed.
    if (services) services->challenge().set_check_point(saved_);
    GameFixture::TearDown();
  }
  // The raw pointer is taken before ownership moves to the tree, and it is good only while this
  // menu is the current scene. After a press that leads elsewhere, tests go by scene_name() and
  // the counters. The input map is set before the menu enters the tree, and two frames run before
  // the focus is looked at.
  kel::MainMenu* open_menu() {
    auto made = std::make_unique<kel::MainMenu>();
    kel::MainMenu* m = made.get();
    m->layer()->set_input_map(&map);
    tree->set_current_scene(std::move(made));
    frame(2);
    return m;
  }
  // When the focus is on something other than a menu item, the control's own name comes back, so a
  // failed comparison shows where the focus went.
  std::string focused_key(kel::MainMenu* m) const {
    eng::Control* f = m->layer()->focus_owner();
    for (kel::MenuItem* it : m->items()) {
      if (it->button() == f) return it->key;
    }
    return f ? f->name() : "(none)";
  }
  // Presses and releases at the middle of the entry. The mouse first moves there, as a real
  // pointer would, while a finger arrives without any motion before it.
  void click(kel::MenuItem* it, bool finger) {
    const eng::Vec2 p = it->global_rect().position + it->size() * 0.5;
    if (finger) {
      tree->input(eng::InputEvent::make_touch(0, true, p));
      tree->input(eng::InputEvent::make_touch(0, false, p));
    } else {
      tree->input(eng::InputEvent::make_mouse_motion(p, {}));
      tree->input(eng::InputEvent::make_mouse_button(SDL_BUTTON_LEFT, true, p));
      tree->input(eng::InputEvent::make_mouse_button(SDL_BUTTON_LEFT, false, p));
    }
  }
  void click_control(eng::Control* c) {
    const eng::Vec2 p = c->global_rect().position + c->size() * 0.5;
    tree->input(eng::InputEvent::make_mouse_button(SDL_BUTTON_LEFT, true, p));
    tree->input(eng::InputEvent::make_mouse_button(SDL_BUTTON_LEFT, false, p));
  }
  std::string scene_name() const { return tree->current_scene() ? tree->current_scene()->name() : ""; }
  void settle() { seconds(1.0); }

  FakeCheckPoint cp;
  eng::InputMap map;
  int battles_built = 0;
  int wizards_built = 0;

 private:
  kel::CheckPointPort* saved_ = nullptr;
};

TEST_F(MainMenuTest, ItOpensOnResumeOnlyWhileARunIsSavedAndTitlesTheWindow) {
  for (bool saved : {false, true}) {
    // Set before the menu opens, because the entry shown and focused at opening depends on it.
    cp.has = saved;
    kel::MainMenu* m = open_menu();
    EXPECT_EQ(m->item("resume")->visible(), saved);
    EXPECT_EQ(focused_key(m), saved ? "resume" : "start_game");
    EXPECT_TRUE(m->item(saved ? "resume" : "start_game")->highlighted());
    EXPECT_EQ(os->get_window_title(), "Kelvaron");
  }
}

TEST_F(MainMenuTest, EveryDeviceReachesAndPressesTheEntries) {
  // Each way of pressing "start game" from the opening focus.
  struct Case {
    const char* name;
    // The lambdas capture nothing and get the fixture as an argument, which is why its helpers are
    // public.
    std::function<void(MainMenuTest&, kel::MainMenu*)> press;
  };
  const std::vector<Case> cases = {
      {"Enter", [](MainMenuTest& t, kel::MainMenu*) { t.key(SDLK_RETURN); }},
      {"pad A", [](MainMenuTest& t, kel::MainMenu*) { t.pad(SDL_CONTROLLER_BUTTON_A); }},
      {"down then up, then Enter",
       [](MainMenuTest& t, kel::MainMenu* m) {
         t.key(SDLK_DOWN);
         EXPECT_EQ(t.focused_key(m), "settings");
         t.key(SDLK_UP);
         t.key(SDLK_RETURN);
       }},
      {"pad D-pad down, up, A",
       [](MainMenuTest& t, kel::MainMenu* m) {
         t.pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
         EXPECT_EQ(t.focused_key(m), "settings");
         t.pad(SDL_CONTROLLER_BUTTON_DPAD_UP);
         t.pad(SDL_CONTROLLER_BUTTON_A);
       }},
      {"mouse", [](MainMenuTest& t, kel::MainMenu* m) { t.click(m->item("start_game"), false); }},
      {"finger", [](MainMenuTest& t, kel::MainMenu* m) { t.click(m->item("start_game"), true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These carry over from the case before and would spoil the exact counts below. battles_built
    // is left alone, since it has to stay 0 through all the cases.
    cp.has = false;
    cp.clears = 0;
    wizards_built = 0;
    kel::MainMenu* m = open_menu();
    c.press(*this, m);
    // The menu locks during the press itself, before any time passes. That lock is what turns a
    // second press away while the scene change is still under way.
    EXPECT_FALSE(m->pressable());
    settle();
    EXPECT_EQ(scene_name(), "RunSetup");
    EXPECT_EQ(wizards_built, 1);
    EXPECT_EQ(battles_built, 0) << "the wizard starts the run";
    EXPECT_EQ(cp.clears, 1);
  }
}

TEST_F(MainMenuTest, APadPressesTheFocusedEntryOnTheButtonsRelease) {
  kel::MainMenu* m = open_menu();
  tree->input(eng::InputEvent::make_joy_button(0, SDL_CONTROLLER_BUTTON_A, true));
  EXPECT_TRUE(m->pressable()) << "not on the way down";
  tree->input(eng::InputEvent::make_joy_button(0, SDL_CONTROLLER_BUTTON_A, false));
  EXPECT_FALSE(m->pressable());
}

TEST_F(MainMenuTest, StartThrowsTheSavedRunAwayAndTwoQuickPressesOpenOneWizard) {
  cp.has = true;  // an old run: start game throws it away
  kel::MainMenu* m = open_menu();
  m->on_menu_item_pressed("start_game");
  m->on_menu_item_pressed("start_game");
  // Resume comes last on purpose: a saved run exists, so without the lock this press could open a
  // battle on top of the wizard.
  m->on_menu_item_pressed("resume");
  settle();
  EXPECT_EQ(wizards_built, 1);
  EXPECT_EQ(battles_built, 0);
  EXPECT_EQ(cp.clears, 1);
}

TEST_F(MainMenuTest, ResumeTakesTheSavedSetUpUnlessTheSaveCannotBeRebuilt) {
  cp.has = true;
  // A problem set on the fake makes the resume fail. The save must survive that, hence no clears,
  // and the menu must unlock again for the second half of the test.
  cp.problem = "the saved hero is gone";
  kel::MainMenu* m = open_menu();
  m->on_menu_item_pressed("resume");
  settle();
  EXPECT_TRUE(m->pressable()) << "a refused resume keeps the menu";
  EXPECT_EQ(battles_built, 0);
  EXPECT_EQ(cp.clears, 0);

  // With the problem gone the same menu accepts the resume, and the second of the two presses is
  // ignored: one battle, not two.
  cp.problem.reset();
  m->on_menu_item_pressed("resume");
  m->on_menu_item_pressed("resume");
  settle();
  EXPECT_EQ(battles_built, 1);
  EXPECT_EQ(cp.clears, 0) << "resume keeps the save";
  const Json& st = services->challenge().initial_status();
  EXPECT_EQ(st["diff"], 3);
  EXPECT_EQ(st["character"], "1002");
  EXPECT_EQ(st["chapter"], 2);
}

TEST_F(MainMenuTest, WithAStorePluginAndNoStoreUserStartAsksForALoginFirst) {
  std::vector<std::string> calls;
  services->tap_ad().set_plugin(std::make_unique<test_support::FakeStorePlugin>(&calls));
  kel::MainMenu* m = open_menu();
  m->on_menu_item_pressed("start_game");
  settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"tapInit", "tapOpenBillboard", "tapLogin"}))
      << "set up after the consent, then the login";
  // Waiting for a login is not a started run, so the menu stays open to further presses.
  EXPECT_TRUE(m->pressable());
  EXPECT_EQ(wizards_built, 0);
  // The developer's stand-in serves adverts only: start game goes ahead with it.
  services->tap_ad().set_plugin(std::make_unique<kel::TestStorePlugin>());
  m->on_menu_item_pressed("start_game");
  settle();
  EXPECT_EQ(wizards_built, 1);
  services->tap_ad().set_plugin(nullptr);
}

TEST_F(MainMenuTest, AFailedLoginKeepsTheMenuAndTheLoginThatArrivesLetsTheNextStartGoAhead) {
  std::vector<std::string> calls;
  services->tap_ad().set_plugin(std::make_unique<test_support::FakeStorePlugin>(&calls));
  kel::MainMenu* m = open_menu();
  services->tap_ad().on_billboard_state(1);
  // The second answer is valid JSON with a nickname but no openid, and it counts as a failed login
  // all the same.
  for (const char* answer : {"", R"({"nickname":"no id"})"}) {
    m->on_menu_item_pressed("start_game");
    services->tap_ad().on_login_result(answer);
    settle();
    EXPECT_TRUE(m->pressable()) << answer;
  }
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tapLogin"), 2) << "each press asks again";
  // An answer with an openid sets the store user, here op-9. The next press then goes straight to
  // the wizard, so the login count stays at 2.
  services->tap_ad().on_login_result(R"({"openid":"op-9","nickname":"Banana"})");
  EXPECT_EQ(calls.back(), "setTapUser op-9");
  m->on_menu_item_pressed("start_game");
  settle();
  EXPECT_EQ(wizards_built, 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tapLogin"), 2) << "no third login";
  // The fake plugin writes to the local vector calls, so it is removed before that vector goes out
  // of scope.
  services->tap_ad().set_plugin(nullptr);
}

TEST_F(MainMenuTest, ExitEndsTheMainLoop) {
  kel::MainMenu* m = open_menu();
  key(SDLK_DOWN);
  key(SDLK_DOWN);
  key(SDLK_DOWN);
  EXPECT_EQ(focused_key(m), "exit") << "past settings and the bestiary";
  key(SDLK_RETURN);
  EXPECT_TRUE(tree->quit_requested());
}

// The opening entry stays the selected one in this test. With a mouse it stays lit although the
// pointer and the focus move to exit; with a pad in use it goes dark once the focus leaves it.
TEST_F(MainMenuTest, TheSelectedEntryKeepsItsHighlightOffThePointerUnlessAPadIsInUse) {
  for (bool pad_in_use : {false, true}) {
    SCOPED_TRACE(pad_in_use ? "pad" : "mouse");
    kel::MainMenu* m = open_menu();
    kel::InputService* in = kel::input_service();
    ASSERT_NE(in, nullptr);
    in->using_gamepad = pad_in_use;
    kel::MenuItem* start = m->item("start_game");
    kel::MenuItem* exit = m->item("exit");
    const eng::Vec2 over_exit = exit->global_rect().position + exit->size() * 0.5;
    tree->input(eng::InputEvent::make_mouse_motion(start->global_rect().position + start->size() * 0.5, {}));
    tree->input(eng::InputEvent::make_mouse_motion(over_exit, {}));
    EXPECT_TRUE(exit->highlighted()) << "the pointer lights what it is over";
    exit->button()->grab_focus();
    EXPECT_EQ(start->highlighted(), !pad_in_use);
    // A point off the entries. Exit still has the focus here, so its going dark shows that focus
    // alone does not keep an entry lit under either device.
    tree->input(eng::InputEvent::make_mouse_motion({10, 10}, {}));
    EXPECT_FALSE(exit->highlighted()) << "an entry that is not selected goes dark";
    // The input service is shared beyond this menu, so the flag is put back before the next menu
    // opens.
    in->using_gamepad = false;
  }
}

TEST_F(MainMenuTest, TheChatGroupButtonOpensItsLinkWithTheSystemsOpenerAndNothingElse) {
  std::vector<std::vector<std::string>> opened;
  // Takes the place of the system's opener: the command is recorded as a list of arguments and
  // reported as a success, and nothing is launched.
  os->set_launcher([&opened](const std::vector<std::string>& argv) {
    opened.push_back(argv);
    return true;
  });
  kel::MainMenu* m = open_menu();
  auto* chat = m->screen()->find_child_of_type<kel::ChatGroupButton>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(chat->visible()) << "this build has a link";
  click_control(chat->button());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].back(), kel::ChatGroupButton::kLink) << "the link as one argument";
  // Among these are a scheme that is not for the web and a web address with a space in it.
  // open_link() has to refuse before it reaches the launcher, which the unchanged count after the
  // loop confirms.
  for (const char* bad : {"file:///etc/passwd", "https://x.example/a b", ""}) {
    chat->link = bad;
    EXPECT_FALSE(chat->open_link()) << bad;
  }
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
