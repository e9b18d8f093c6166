// The popup host and the Modal base: the 0.2 s fades (opacity 0 and scale 1.05 to 1, and
// back) with the music lowered while open; the pause key in each state, with keys and with
// a gamepad, dead while the host is not interactive or a Modal is open; the level-up, shop
// and picked-item modules in the host, a picked item left unchosen staying in the world; the
// kinds without a popup yet closing on the next frame so that a waiting caller goes on;
// switching modules during a fade-out; the gold display gone for good once the settlement
// showed; a window that loses the focus pausing a running game; the dimmer's half-black over
// its time.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/ui/button.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/input_service.h"
#include "game/core/music_res.h"
#include "game/core/setting.h"
#include "game/ui/popups/dim_screen.h"
#include "game/ui/popups/modal.h"
#include "game/ui/popups/picked_item_module.h"
#include "support/popup_fixture.h"

namespace {

using namespace kel;
using test_support::PopupFixture;

// The tests open popups through shown(), the event bus or the pause key, step frames to run the
// fades, and then read the host's visibility, opacity, kind and the tree's pause flag. SetUp hooks
// two recorders to the host's signals: `states` gets each open or close with its kind, and
// `closed` counts finished closes. Neither is reset by SetUp, so a test that loops clears them or
// compares differences.
class PopupHostTest : public PopupFixture {
 protected:
  void SetUp() override {
    // The base has to run first, because it provides the host that the signals are connected on.
    PopupFixture::SetUp();
    host->pop_state_changed.connect([this](bool open, ShownType t) { states.emplace_back(open, t); });
    host->popup_closed.connect([this] { ++closed; });
  }
  double music_db() {
    eng::AudioStreamPlayer* p = services->music_res().music_player("bgm_battle");
    // 99 stands for "no such player". It matches no expected level, so a missing player fails the
    // comparison instead of crashing on a null pointer.
    return p ? p->volume_db() : 99;
  }

 public:
  // Public because the case tables read members through a PopupHostTest reference, which the class
  // made by TEST_F may not do with protected ones.
  std::vector<std::pair<bool, ShownType>> states;
  int closed = 0;
};

// The host and a plain Modal go through the same checks, so the two keep the same timing, scale
// and music level.
TEST_F(PopupHostTest, PopupsFadeInAndOutOverAFifthOfASecondWithTheMusicLowered) {
  struct Case {
    const char* name;
    std::function<eng::Control*(PopupHostTest&)> open;
    // Gets the pointer that `open` returned and casts it back to the type made there, so the two
    // functions of a case belong together.
    std::function<void(eng::Control*)> close;
    std::function<int(PopupHostTest&)> closed_count;
  };
  // Being static, it can be used in the lambdas without a capture. It keeps its value between runs
  // in one process, which is why the loop compares with closed_before and not with 0.
  static int modal_closed = 0;
  const Case cases[] = {
      {"the host",
       [](PopupHostTest& t) {
         t.host->shown(ShownType::Pause);
         return static_cast<eng::Control*>(t.host);
       },
       [](eng::Control* c) { static_cast<UpgradeModal*>(c)->close(); }, [](PopupHostTest& t) { return t.closed; }},
      {"a Modal",
       [](PopupHostTest& t) {
         auto* m = t.tree->root()->make_child<eng::UiLayer>("BoardLayer")->make_child<Modal>();
         m->popup_closed.connect([] { ++modal_closed; });
         m->fade_in();
         return static_cast<eng::Control*>(m);
       },
       [](eng::Control* c) { static_cast<Modal*>(c)->close(); }, [](PopupHostTest&) { return modal_closed; }},
  };
  services->music_res().music_play("bgm_battle");
  // The music has to start at 0 dB for the -10 below to show the lowering.
  ASSERT_EQ(music_db(), 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int closed_before = c.closed_count(*this);
    eng::Control* p = c.open(*this);
    EXPECT_TRUE(p->visible());
    // Read before any frame has run, so these are the exact start values of the fade.
    EXPECT_EQ(p->modulate().a, 0.0f);
    EXPECT_DOUBLE_EQ(p->scale().x, 1.05);
    EXPECT_EQ(p->pivot_offset(), p->size() / 2) << "it scales about its centre";
    EXPECT_EQ(music_db(), -10.0);
    // Six frames are about 0.1 s, half of the fade, so opacity and scale are between their ends.
    // The eight frames that follow make 14, past the 12 that 0.2 s takes.
    frame(6);
    EXPECT_GT(p->modulate().a, 0.0f);
    EXPECT_LT(p->modulate().a, 1.0f);
    EXPECT_GT(p->scale().x, 1.0);
    frame(8);
    EXPECT_FLOAT_EQ(p->modulate().a, 1.0f);
    EXPECT_DOUBLE_EQ(p->scale().x, 1.0);
    c.close(p);
    frame(6);
    EXPECT_TRUE(p->visible()) << "still fading out";
    EXPECT_LT(p->modulate().a, 1.0f);
    EXPECT_GT(p->scale().x, 1.0);
    // popup_closed comes when the fade-out ends, not when close() is called.
    EXPECT_EQ(c.closed_count(*this), closed_before);
    frame(8);
    EXPECT_FALSE(p->visible());
    EXPECT_EQ(c.closed_count(*this), closed_before + 1);
    EXPECT_EQ(music_db(), 0.0);
  }
}

TEST_F(PopupHostTest, ThePauseKeyOpensAndClosesWhatItMay) {
  enum class Input { escape, pad_b, pad_start };
  struct Case {
    const char* name;
    ShownType open;  // Pause: the host starts hidden unless `start_open`
    bool start_open;
    Input input;
    // Set just before the input and after any opening, so it affects the key alone.
    bool interactive;
    bool visible_after;
    bool paused_after;
  };
  // On the pad, start both opens and closes while B only closes, so each is tried from both
  // states. The settlement case expects no pause, because that kind does not stop the tree.
  const Case cases[] = {
      {"keys: opens the pause menu", ShownType::Pause, false, Input::escape, true, true, true},
      {"keys: closes the pause menu", ShownType::Pause, true, Input::escape, true, false, false},
      {"keys: not while the settlement shows", ShownType::Settlement, true, Input::escape, true, true, false},
      {"keys: not while not interactive", ShownType::Pause, false, Input::escape, false, false, false},
      {"pad: cancel opens nothing", ShownType::Pause, false, Input::pad_b, true, false, false},
      {"pad: start opens the pause menu", ShownType::Pause, false, Input::pad_start, true, true, true},
      {"pad: cancel closes the pause menu", ShownType::Pause, true, Input::pad_b, true, false, false},
      {"pad: start closes the pause menu", ShownType::Pause, true, Input::pad_start, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.start_open) {
      host->shown(c.open);
      // 15 frames outlast the 12 of a fade, so the input meets a host that is fully open.
      frame(15);
    }
    host->interactive = c.interactive;
    switch (c.input) {
      case Input::escape: key(SDLK_ESCAPE); break;
      case Input::pad_b: pad(SDL_CONTROLLER_BUTTON_B); break;
      case Input::pad_start: pad(SDL_CONTROLLER_BUTTON_START); break;
    }
    frame(15);
    EXPECT_EQ(host->visible(), c.visible_after);
    EXPECT_EQ(tree->is_paused(), c.paused_after);
    // Back to hidden and running for the next case.
    host->interactive = true;
    if (host->visible()) {
      // Some cases leave the host open, so it is made closeable before the close to let the next
      // case begin hidden.
      host->set_closeable(true);
      host->close();
      frame(15);
    }
    // The pause flag belongs to the tree and would otherwise carry over into the next case.
    tree->set_paused(false);
    ASSERT_FALSE(host->visible());
  }
}

TEST_F(PopupHostTest, ThePauseKeyWaitsWhileAModalIsOpenAndTheModalTakesTheCancel) {
  auto* board = tree->root()->make_child<eng::UiLayer>("BoardLayer")->make_child<Modal>();
  board->fade_in();
  frame(15);
  // The index is 1 with one Modal open and back at 0 when it has closed; the pause key works again
  // at 0.
  ASSERT_EQ(Modal::index, 1);
  key(SDLK_ESCAPE);
  // Checked before any further frame, so a host that opened only briefly would be noticed.
  EXPECT_FALSE(host->visible()) << "the pause key is dead while a Modal is open";
  frame(15);
  EXPECT_FALSE(board->visible()) << "the cancel went to the Modal, which closed";
  EXPECT_EQ(Modal::index, 0);
  key(SDLK_ESCAPE);
  EXPECT_TRUE(host->visible());
  EXPECT_EQ(host->current_type(), ShownType::Pause);
}

TEST_F(PopupHostTest, AModalFreedWhileOpenLetsThePauseKeyWorkAgain) {
  auto* board = tree->root()->make_child<eng::UiLayer>("BoardLayer")->make_child<Modal>();
  board->fade_in();
  // The node goes away without close(), so the index has to drop when the node is destroyed. Left
  // at 1, it would keep the pause key dead for good.
  board->queue_free();
  frame();
  EXPECT_EQ(Modal::index, 0);
}

// Shows a kind, then waits for the close, as a caller in the game would. The wait begins only
// after shown() returned, so a signal sent inside shown() would be missed and the task would never
// go on. `done` has to outlive the task.
eng::Task<> open_and_wait(UpgradeModal* host, ShownType type, int* done) {
  host->shown(type);
  co_await eng::wait_for(host->popup_closed);
  ++*done;
}

TEST_F(PopupHostTest, KindsWithoutAPopupCloseOnTheNextFrameSoAWaitingCallerGoesOn) {
  const ShownType missing[] = {ShownType::Begger, ShownType::Demon, ShownType::Wheel};
  for (ShownType t : missing) {
    SCOPED_TRACE(shown_type_name(t));
    // The record grows over the whole test, and the comparison below expects this kind's two
    // entries alone.
    states.clear();
    int done = 0;
    tree->root()->start(open_and_wait(host, t, &done));
    // The task has run up to its wait by now; a 1 here would mean that it never waited.
    EXPECT_EQ(done, 0);
    frame();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(host->visible());
    EXPECT_FALSE(tree->is_paused());
    const std::vector<std::pair<bool, ShownType>> want = {{true, t}, {false, t}};
    EXPECT_EQ(states, want);
  }
}

TEST_F(PopupHostTest, TheItemModulesShowInTheHostAndAnUnchosenPickStaysInTheWorld) {
  host->shown(ShownType::Shop);
  EXPECT_TRUE(host->shop_brand()->visible());
  EXPECT_TRUE(host->close_button()->visible());
  EXPECT_TRUE(host->module(ShownType::Shop)->visible());
  // The shop is replaced without being closed first, so the host has to hide the shop's own parts
  // itself.
  host->shown(ShownType::Upgrade);
  EXPECT_FALSE(host->shop_brand()->visible());
  EXPECT_FALSE(host->close_button()->visible()) << "the level-up cards close themselves";
  host->close();
  frame(15);

  auto* pick = static_cast<PickItemWrapper*>(host->module(ShownType::Equip));
  ASSERT_NE(pick, nullptr);
  // These references turn null once their node is gone, which shows below whether the host freed
  // the drop.
  eng::NodeRef<eng::Node> first(tree->root()->make_child<eng::Node>("FirstDrop"));
  eng::NodeRef<eng::Node> second(tree->root()->make_child<eng::Node>("SecondDrop"));
  services->event_bus().equip_picked.emit("e-100032", first.get());
  frame(15);
  ASSERT_TRUE(host->is_open());
  EXPECT_EQ(host->current_type(), ShownType::Equip);
  ASSERT_NE(pick->item(), nullptr);
  EXPECT_EQ(pick->item()->item_id, "e-100032");
  // The host is busy, so this pick must not replace the shown item, or the player's choice would
  // fall on something they never saw.
  services->event_bus().equip_picked.emit("w-100011", second.get());
  EXPECT_EQ(pick->item()->item_id, "e-100032") << "the buttons keep acting on the item they show";

  host->close();
  frame(15);
  EXPECT_FALSE(host->visible());
  // The second pick was not kept for later: nothing is shown after the close, and the signal has
  // to come again to open it.
  EXPECT_EQ(pick->item(), nullptr);
  EXPECT_NE(first.get(), nullptr) << "an item closed without a choice stays in the world";
  services->event_bus().equip_picked.emit("w-100011", second.get());
  frame(15);
  ASSERT_NE(pick->item(), nullptr) << "the next pick opens once the host closed";
  EXPECT_EQ(pick->item()->item_id, "w-100011");
}

TEST_F(PopupHostTest, ShowingAnotherModuleDuringTheFadeOutKeepsTheHostOpen) {
  host->shown(ShownType::Pause);
  frame(15);
  host->close();
  // Four of about 12 frames, so the next call comes in the middle of the fade-out.
  frame(4);
  host->shown(ShownType::Pause);
  frame(15);
  EXPECT_FALSE(host->visible()) << "the module that fades out is not shown again";
  // The repeated call neither stopped the close nor made it count twice.
  EXPECT_EQ(closed, 1);

  host->shown(ShownType::Pause);
  frame(15);
  host->close();
  frame(4);
  host->shown(ShownType::Settlement);
  // 30 frames go well past the moment when the old fade-out would have ended, so a fade that was
  // not cancelled would have hidden the host by now.
  frame(30);
  EXPECT_TRUE(host->visible());
  EXPECT_EQ(host->current_type(), ShownType::Settlement);
  EXPECT_EQ(host->modulate().a, 1.0f);
  EXPECT_EQ(closed, 1) << "the cancelled fade-out closed nothing";
  EXPECT_FALSE(host->close_button()->visible());
  host->close();
  frame(15);
  EXPECT_FALSE(host->visible());
  EXPECT_EQ(closed, 2);
  // The close is reported with the kind shown last, not with the pause menu that was replaced.
  EXPECT_EQ(states.back(), std::make_pair(false, ShownType::Settlement));
}

TEST_F(PopupHostTest, TheGoldDisplayStaysHiddenOnceTheSettlementShowed) {
  host->shown(ShownType::Pause);
  EXPECT_TRUE(host->gold_container()->visible());
  EXPECT_TRUE(host->close_button()->visible());
  host->shown(ShownType::Settlement);
  EXPECT_FALSE(host->gold_container()->visible());
  // The same kind as at the start now gives a different result: the close button returns but the
  // gold does not, so the host remembers that the settlement was shown.
  host->shown(ShownType::Pause);
  EXPECT_FALSE(host->gold_container()->visible());
  EXPECT_TRUE(host->close_button()->visible());
}

TEST_F(PopupHostTest, ThePauseMenuStopsTheGameWhileTheHostGoesOn) {
  auto* timer = tree->root()->make_child<eng::Timer>("StageTimer");
  // Ten seconds is far longer than the test runs, so the timer cannot end and confuse the
  // comparison.
  timer->start(10.0);
  const double left = timer->time_left();
  host->shown(ShownType::Pause);
  EXPECT_TRUE(tree->is_paused());
  // In a running tree these 30 frames would take about half a second off the timer.
  frame(30);
  EXPECT_DOUBLE_EQ(timer->time_left(), left) << "the stage timer stops";
  EXPECT_FLOAT_EQ(host->modulate().a, 1.0f) << "the host faded in meanwhile";
  EXPECT_EQ(focus_name(host), "ButtonResume");
  key(SDLK_RETURN);
  // The pause ends with the press, before the fade-out is over, so the timer already runs during
  // the 15 frames below.
  EXPECT_FALSE(tree->is_paused()) << "resume";
  frame(15);
  EXPECT_FALSE(host->visible());
  EXPECT_LT(timer->time_left(), left);
  key(SDLK_ESCAPE);
  EXPECT_TRUE(host->visible()) << "the pause key opens it again";
  EXPECT_TRUE(tree->is_paused());
}

}  // namespace

namespace {

// The pause key is dead while the host is not interactive, but losing the window still pauses.
// Only a settlement on show or a tree that is already paused keeps the menu away.
TEST_F(PopupHostTest, AWindowThatLosesTheFocusPausesAGameThatRuns) {
  const struct {
    const char* name;
    std::function<void(PopupHostTest&)> before;
    bool pause_menu;
  } cases[] = {
      {"the game runs", [](PopupHostTest&) {}, true},
      {"not interactive: still pauses", [](PopupHostTest& t) { t.host->interactive = false; }, true},
      {"the settlement shows", [](PopupHostTest& t) { t.host->shown(ShownType::Settlement); }, false},
      {"the revive offer waits", [](PopupHostTest& t) { t.tree->set_paused(true); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh game. The framework's own SetUp comes before the first of these calls
    // and its TearDown after the last, so the pairs stay balanced only in this order.
    TearDown();
    SetUp();
    c.before(*this);
    services->input_service_if_any()->on_focus_changed(false);
    EXPECT_EQ(host->visible() && host->current_type() == ShownType::Pause, c.pause_menu);
    if (c.pause_menu) {
      EXPECT_TRUE(tree->is_paused());
    }
    // Getting the focus back must not resume the game by itself.
    services->input_service_if_any()->on_focus_changed(true);
    EXPECT_EQ(host->visible() && host->current_type() == ShownType::Pause, c.pause_menu) << "it waits for the player";
  }
}

}  // namespace

namespace {

TEST_F(PopupHostTest, TheDimmerDarkensToHalfBlackOverItsTimeAndResetsClear) {
  auto* dim = tree->root()->make_child<eng::UiLayer>("DimLayer")->make_child<DimScreen>();
  EXPECT_FALSE(dim->visible());
  dim->dim(0.2);
  EXPECT_TRUE(dim->visible());
  // The frames add up from row to row. Six frames are 0.1 s of the 0.2 s, so the alpha is half of
  // 0.5, or 0.25; after 12 it is 0.5, and 30 more must not take it further.
  const struct {
    int frames;
    float alpha;
  } steps[] = {{0, 0.0f}, {6, 0.25f}, {6, 0.5f}, {30, 0.5f}};
  for (const auto& s : steps) {
    frame(s.frames);
    // One frame changes the alpha by about 0.04, so the tolerance of 0.03 is less than one frame.
    EXPECT_NEAR(dim->color.a, s.alpha, 0.03) << "after " << s.frames << " more frames";
  }
  dim->reset();
  // Read without a frame in between: reset() takes effect at once and does not fade.
  EXPECT_FALSE(dim->visible());
  EXPECT_EQ(dim->color.a, 0.0f);
}

}  // namespace
