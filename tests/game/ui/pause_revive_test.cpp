// Leaving a run (the settlement's and the pause menu's ways out, in their order, with the
// 0.2 s wait before the check point is emptied and the scene changes last, and only once
// however often pressed), the revive offer (at most once a stage, to the read maximum, over
// a paused game, only with a store plugin that grants the advert), and moving the focus
// through the popups' buttons by keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/tap_ad_service.h"
#include "game/ui/popups/pause_wrapper.h"
#include "game/ui/popups/settlement_panel.h"
#include "support/popup_fixture.h"

namespace {

using namespace kel;
using Json = nlohmann::ordered_json;

// Adds to the popup fixture a log of the steps by which a run is left. The event bus signals write
// their names into it as they fire, the emptied check point shows up as "clear", and
// run_until_scene() steps the frames and appends the scene that was reached. One comparison of the
// log thus checks the steps, their order and that none came twice. The two frame numbers measure
// the wait between the reset and the emptying.
class LeaveRunTest : public test_support::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    // Set here and not just where they are declared, because EachWayOutRunsItsStepsInOrderOnce
    // calls SetUp() again on the same object for each case.
    clear_frame = -1;
    reset_frame = -1;
    EventBus& bus = services->event_bus();
    bus.game_restart.connect([this] { log.push_back("game_restart"); });
    bus.game_over.connect([this] { log.push_back("game_over"); });
    bus.game_reset.connect([this] { log.push_back("game_reset"); });
    check_point.data() = Json{{"character", "1001"}, {"init_weapon", Json::array({"w-100011"})}};
  }
  // Frames until the scene changed (at most 3 s); the log gets "scene <name>".
  void run_until_scene() {
    // The end is noticed by a changed name, so the scene before must not be named like the one
    // expected. If nothing changes, the loop stops after 180 frames and the old name is logged,
    // which fails the comparison.
    const std::string before = scene_name();
    for (int i = 0; i < 180 && scene_name() == before; ++i) {
      frame();
      // The test for a negative value keeps the first frame at which the entry was seen. A step
      // logged before the loop began counts as frame 0.
      if (std::find(log.begin(), log.end(), "clear") != log.end() && clear_frame < 0) clear_frame = i;
      if (std::find(log.begin(), log.end(), "game_reset") != log.end() && reset_frame < 0) reset_frame = i;
    }
    log.push_back("scene " + scene_name());
  }
  int clear_frame = -1;
  int reset_frame = -1;
};

TEST_F(LeaveRunTest, EachWayOutRunsItsStepsInOrderOnce) {
  struct Case {
    const char* name;
    ShownType module;
    const char* button;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"settlement: new game", ShownType::Settlement, "NewGameButton",
       {"game_restart", "game_reset", "clear", "scene Menu"}},
      {"settlement: home", ShownType::Settlement, "HomeButton", {"game_over", "game_reset", "scene Menu"}},
      {"pause: restart", ShownType::Pause, "ButtonRestart", {"game_restart", "game_reset", "clear", "scene Battle"}},
      {"pause: home", ShownType::Pause, "ButtonHome", {"game_over", "game_reset", "scene Menu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each way out: leaving tears the run down.
    TearDown();
    SetUp();
    host->shown(c.module);
    frame();
    auto* b = dynamic_cast<eng::BaseButton*>(host->module(c.module)->find_child(c.button, true));
    ASSERT_NE(b, nullptr);
    b->pressed.emit();
    // The second press comes before any frame has run, when the way out has begun but the scene
    // has not changed yet.
    b->pressed.emit();
    EXPECT_FALSE(tree->is_paused()) << "a way out from the pause menu resumes the game first";
    run_until_scene();
    EXPECT_EQ(log, c.want);
    // The two ways home never empty the check point, so clear_frame stays -1 there. At 60 frames a
    // second 0.2 s is 12 frames, and 11 leaves room for one frame of rounding.
    if (clear_frame >= 0) {
      EXPECT_GE(clear_frame - reset_frame, 11) << "the check point waits 0.2 s";
    }
    // Presses after the first did nothing, even once the time has passed.
    b->pressed.emit();
    // Half a second, well past the 0.2 s wait, so a second run of the steps would have shown
    // itself by now.
    frame(30);
    EXPECT_EQ(std::count(log.begin(), log.end(), "game_reset"), 1);
  }
}

TEST_F(LeaveRunTest, ARestartStartsWithTheWeaponTheRunWasFirstStartedWith) {
  // A resumed run: the start record has no weapon, the check point remembers the first one.
  check_point.data()["init_weapon"] = Json::array({"w-100085", "w-100011"});
  services->challenge().initial_status()["weapon"] = nullptr;
  // Turned off so that the check at the end shows the restart itself turning it on.
  services->challenge().set_battle_status(false);
  host->shown(ShownType::Pause);
  static_cast<PauseWrapper*>(host->module(ShownType::Pause))->on_restart();
  run_until_scene();
  EXPECT_EQ(services->challenge().initial_status()["weapon"], "w-100085");
  EXPECT_EQ(check_point.data()["init_weapon"], Json::array({"w-100085"})) << "the emptied check point keeps it";
  EXPECT_TRUE(services->challenge().battle_status);
}

TEST_F(LeaveRunTest, GoingHomeFromThePauseMenuKeepsTheCheckPoint) {
  host->shown(ShownType::Pause);
  static_cast<PauseWrapper*>(host->module(ShownType::Pause))->on_home();
  run_until_scene();
  // Still the value SetUp stored: going home leaves the run there to be resumed.
  EXPECT_EQ(check_point.data()["init_weapon"], Json::array({"w-100011"}));
}

class ReviveTest : public test_support::PopupFixture {};

// Runs the offer as a coroutine and hands its result out through the pointer. The caller's -1
// stays while the offer is open, then becomes 1 or 0. The int must outlive the coroutine, so a
// test has to see the offer answered before its local goes.
eng::Task<> ask(DeadTips* tips, eng::EntityId hero, int* answer) {
  const bool revived = co_await tips->offer_revive(hero);
  *answer = revived ? 1 : 0;
}

TEST_F(ReviveTest, ARevivalNeedsAPluginThatGrantsTheAdvert) {
  enum class Plugin { none, grants, refuses, grants_later };
  enum class Press { confirm, cancel };
  struct Case {
    const char* name;
    Plugin plugin;
    Press press;
    bool offered;
    bool revived;
  };
  const Case cases[] = {
      {"no plugin: the run ends", Plugin::none, Press::confirm, false, false},
      {"an advert with its reward", Plugin::grants, Press::confirm, true, true},
      {"an advert closed without reward", Plugin::refuses, Press::confirm, true, false},
      {"refused", Plugin::grants, Press::cancel, true, false},
      {"an advert that answers a while later", Plugin::grants_later, Press::confirm, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world per case, so that a plugin, hero or offer from the case before has no say in
    // this one.
    TearDown();
    SetUp();
    switch (c.plugin) {
      case Plugin::none: break;
      case Plugin::grants: services->tap_ad().set_plugin(std::make_unique<TestStorePlugin>(true)); break;
      case Plugin::refuses: services->tap_ad().set_plugin(std::make_unique<TestStorePlugin>(false)); break;
      case Plugin::grants_later: services->tap_ad().set_plugin(std::make_unique<TestStorePlugin>(true, 0.5)); break;
    }
    const eng::EntityId hero = add_hero(0);
    int answer = -1;
    // The coroutine runs at once up to its first wait, so the popup and the pause can be checked
    // without a frame. With no plugin it does not wait at all, and the answer is already 0.
    tree->root()->start(ask(tips, hero, &answer));
    EXPECT_EQ(tips->visible(), c.offered);
    EXPECT_EQ(tree->is_paused(), c.offered) << "the offer waits in a paused game";
    if (c.offered) {
      EXPECT_EQ(answer, -1);
      frame();
      if (c.press == Press::confirm) {
        tips->confirm_button()->pressed.emit();
      } else {
        tips->cancel_button()->pressed.emit();
      }
      if (c.plugin == Plugin::grants_later) {
        // The advert takes 0.5 s. After 15 frames, 0.25 s, it is still running; 30 more bring it
        // to 0.75 s, past the answer.
        frame(15);
        EXPECT_EQ(answer, -1) << "still waiting for the advert";
        EXPECT_TRUE(tree->is_paused());
        frame(30);
      }
    }
    EXPECT_EQ(answer, c.revived ? 1 : 0);
    EXPECT_FALSE(tree->is_paused());
    const double hp = services->entities().get<C_RoleAttr>(hero)->hp();
    EXPECT_EQ(hp, c.revived ? 150.0 : 0.0) << "revived to the maximum read with its +50 %";
    // The answer and the end of the pause come at once, but the popup is given a quarter of a
    // second to disappear.
    frame(15);
    EXPECT_FALSE(tips->visible());
  }
}

TEST_F(ReviveTest, OncePerStageTheFirstStageIncluded) {
  services->tap_ad().set_plugin(std::make_unique<TestStorePlugin>(true));
  const eng::EntityId hero = add_hero(0);
  const struct {
    int passed_stage;
    bool offered;
  } deaths[] = {{0, true}, {0, false}, {1, true}, {1, false}, {1, false}, {2, true}};
  // A stage's second death gets no offer, and a higher number of passed stages opens a new one.
  // The first row matters: a record of the last used stage that began at 0 would wrongly refuse
  // the death in the first stage.
  for (const auto& d : deaths) {
    SCOPED_TRACE(testing::Message() << "a death after " << d.passed_stage << " stages");
    set_passed_stage(hero, d.passed_stage);
    // The revival before filled the health, so it is emptied again to make this a death.
    services->entities().get<C_RoleAttr>(hero)->attr.set(Attr::hp, 0);
    int answer = -1;
    tree->root()->start(ask(tips, hero, &answer));
    // This plugin grants the advert without delay, so the answer is there as soon as the signal
    // returns.
    if (d.offered) tips->confirm_button()->pressed.emit();
    EXPECT_EQ(answer, d.offered ? 1 : 0);
    EXPECT_FALSE(tree->is_paused());
    frame(15);
  }
}

TEST_F(ReviveTest, FocusMovesThroughThePopupsButtonsByKeys) {
  struct Case {
    const char* name;
    std::function<eng::Control*(ReviveTest&)> open;
    SDL_Keycode step;
    // The last name stands twice: one more step at the end keeps the focus there and does not wrap
    // round to the first button.
    std::vector<std::string> focus;  // at the start, then after each step
  };
  const Case cases[] = {
      {"pause menu",
       [](ReviveTest& t) {
         t.host->shown(ShownType::Pause);
         return static_cast<eng::Control*>(t.host);
       },
       SDLK_DOWN, {"ButtonResume", "ButtonRestart", "ButtonHome", "ButtonHome"}},
      {"settlement",
       [](ReviveTest& t) {
         t.host->shown(ShownType::Settlement);
         return static_cast<eng::Control*>(t.host);
       },
       SDLK_RIGHT, {"NewGameButton", "HomeButton", "HomeButton"}},
      {"revive offer",
       [](ReviveTest& t) {
         t.tips->shown();
         return static_cast<eng::Control*>(t.tips);
       },
       SDLK_RIGHT, {"ConfirmButton", "CancelButton", "CancelButton"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Control* popup = c.open(*this);
    frame(2);
    EXPECT_EQ(focus_name(popup), c.focus[0]);
    for (size_t i = 1; i < c.focus.size(); ++i) {
      key(c.step);
      frame();
      EXPECT_EQ(focus_name(popup), c.focus[i]) << "after step " << i;
    }
    // Both are hidden whichever one was opened, and the pause is lifted, so the next popup opens
    // over a running game with no other in its way.
    host->hide();
    tips->hide();
    tree->set_paused(false);
  }
}

}  // namespace
