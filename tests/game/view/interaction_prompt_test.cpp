// Interaction prompts with a hero body walking in and out of their areas: a long press fires
// once after 1.5 s of holding (and not after 1.0 s), its ring empties on release, a short one
// fires on the press, the area entered last owns the focus, leaving half-filled empties the
// ring, a pad in use shows the pad's button, and a disabled area stops seeing the hero at the
// end of the frame.
#include <gtest/gtest.h>

#include "engine/ui/containers.h"
#include "game/core/input_service.h"
#include "game/view/interaction_prompt.h"
#include "view_fixture.h"

namespace {

using namespace kel;

class PromptTest : public view_test::ViewFixture {
 protected:
  FocusDetectBox* area(eng::Vec2 at, std::vector<FocusAction> actions = {FocusAction{}}) {
    auto box = std::make_unique<FocusDetectBox>();
    box->actions = std::move(actions);
    box->set_position(at);
    FocusDetectBox* raw = tree->root()->add_child(std::move(box));
    raw->action_pressed.connect([this](ControlTipsItem* p) { fired.push_back(p->action); });
    return raw;
  }
  InteractiveService& focus() { return *services->interactive_if_any(); }
  std::vector<std::string> fired;
};

TEST_F(PromptTest, ALongPressFiresOnceAfterItsHoldingTimeAndEmptiesOnRelease) {
  FocusDetectBox* a = area({0, 0});
  ControlTipsItem* p = a->prompt(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->shown_text(), "开启");
  EXPECT_EQ(p->shown_key(), "F");
  EXPECT_FALSE(a->items_container()->visible());
  walk_to({0, 0});
  EXPECT_TRUE(a->items_container()->visible());
  EXPECT_EQ(focus().focus_owner(), a);

  // One second, then let go: nothing fires and the ring empties.
  key(true);
  frame(60);
  EXPECT_NEAR(p->fill_ratio(), 60.0 / 90.0, 1e-6);
  key(false);
  EXPECT_EQ(p->fill_ratio(), 0.0);
  frame(60);
  EXPECT_TRUE(fired.empty());

  // The full 1.5 s fires it once; the ring stays full while the key is still held.
  key(true);
  frame(89);
  EXPECT_TRUE(fired.empty());
  frame(1);
  EXPECT_EQ(fired, std::vector<std::string>{"focus"});
  frame(60);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(p->fill_ratio(), 1.0);
  key(false);
  EXPECT_EQ(p->fill_ratio(), 0.0);
}

TEST_F(PromptTest, AShortPressFiresOnThePressAndTheFirstPromptOfAnActionTakesIt) {
  FocusAction tap;
  tap.long_press = false;
  FocusAction sell = tap;
  sell.action = "recycle";
  FocusAction second = tap;  // the same action again: never reached
  FocusDetectBox* a = area({0, 0}, {tap, sell, second});
  EXPECT_FALSE(a->prompt(0)->find_child("Label_Fore", false)->as_canvas_item()->visible())
      << "no hold mark on a short prompt";
  walk_to({0, 0});
  key(true);
  EXPECT_EQ(fired, std::vector<std::string>{"focus"});
  key(false);
  tree->input(eng::InputEvent::make_key(SDLK_r, true));
  EXPECT_EQ(fired, (std::vector<std::string>{"focus", "recycle"}));
}

TEST_F(PromptTest, TheAreaEnteredLastOwnsTheFocusAndOnlyItsLeavingEndsIt) {
  FocusDetectBox* first = area({0, 0});
  FocusDetectBox* second = area({250, 0});
  walk_to({0, 0});
  EXPECT_EQ(focus().focus_owner(), first);
  walk_to({120, 0});  // inside both
  EXPECT_EQ(focus().focus_owner(), second);
  walk_to({300, 0});  // left the first
  EXPECT_EQ(focus().focus_owner(), second) << "leaving the first area changes nothing";
  walk_to({120, 0});  // back into the first: it takes the focus again
  EXPECT_EQ(focus().focus_owner(), first);
  walk_to({-100, 0});  // left the second: the first keeps it
  EXPECT_EQ(focus().focus_owner(), first);
  walk_to({120, 0});
  walk_to({5000, 0});
  EXPECT_EQ(focus().focus_owner(), nullptr);

  // Standing in both, the second entered last; leaving it ends the focus and the first's
  // prompts stay shown but deaf.
  walk_to({0, 0});
  walk_to({120, 0});
  walk_to({-40, 0});
  EXPECT_EQ(focus().focus_owner(), nullptr);
  EXPECT_TRUE(first->items_container()->visible());
  key(true);
  frame(120);
  EXPECT_TRUE(fired.empty());
}

TEST_F(PromptTest, LeavingHalfFilledEmptiesTheRingAndNothingFires) {
  FocusDetectBox* a = area({0, 0});
  walk_to({0, 0});
  key(true);
  frame(45);
  EXPECT_GT(a->prompt(0)->fill_ratio(), 0.4);
  walk_to({5000, 0});
  EXPECT_EQ(a->prompt(0)->fill_ratio(), 0.0);
  frame(120);
  EXPECT_TRUE(fired.empty());
}

TEST_F(PromptTest, APadInUseShowsThePadsButtonWhenThePromptIsMade) {
  services->input_service_if_any()->using_gamepad = true;
  FocusAction a;
  a.joypad_key = "A";
  FocusDetectBox* box = area({0, 0}, {FocusAction{}, a});
  EXPECT_EQ(box->prompt(0)->shown_key(), "Y");
  EXPECT_EQ(box->prompt(1)->shown_key(), "A");
}

TEST_F(PromptTest, ADisabledAreaStopsSeeingTheHeroAtTheEndOfTheFrame) {
  FocusDetectBox* a = area({0, 0});
  walk_to({0, 0});
  ASSERT_TRUE(a->body_inside());
  a->set_disabled(true);
  EXPECT_EQ(focus().focus_owner(), a) << "not before the end of the frame";
  frame(2);
  EXPECT_FALSE(a->body_inside());
  EXPECT_FALSE(a->items_container()->visible());
  EXPECT_EQ(focus().focus_owner(), nullptr);
  a->set_disabled(false);
  frame(2);
  EXPECT_EQ(focus().focus_owner(), a);
}

}  // namespace
