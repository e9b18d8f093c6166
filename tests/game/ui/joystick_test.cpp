// The touch joystick, fed as the main loop feeds it (through the tree, its layer's routers
// first): touches outside the lower-left zone and second fingers are not its own, dynamic
// mode brings the base to the finger, the strength grows linearly past the dead zone to 1 at
// the clamp zone (also on a diagonal), coming back inside the dead zone releases the
// actions, and a popup keeps new touches off but not the finger that already steers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_layer.h"
#include "game/ui/virtual_joystick.h"

namespace {

using namespace kel;
using eng::InputEvent;

class JoystickTest : public ::testing::Test {
 protected:
  JoystickTest() {
    hud = tree.root()->make_child<eng::UiLayer>("HUD");
    stick = hud->make_child<VirtualJoystick>();
    stick->joystick_mode = VirtualJoystick::JoystickMode::DYNAMIC;
    stick->set_input(&input);
    stick->joystick_touchstart.connect([this] { ++starts; });
    stick->joystick_touchsend.connect([this] { ++ends; });
  }
  void touch(eng::Vec2 p, int finger = 0) { tree.input(InputEvent::make_touch(finger, true, p)); }
  void drag(eng::Vec2 p, int finger = 0) { tree.input(InputEvent::make_drag(finger, p, {})); }
  void lift(eng::Vec2 p, int finger = 0) { tree.input(InputEvent::make_touch(finger, false, p)); }
  double strength(const char* a) { return input.get_action_strength(a); }

  eng::Input input;  // outlives the tree, as the game's does
  eng::SceneTree tree;
  eng::UiLayer* hud = nullptr;
  VirtualJoystick* stick = nullptr;
  int starts = 0;
  int ends = 0;
};

TEST_F(JoystickTest, TouchesOutsideTheLowerLeftZoneAreNotTheSticks) {
  const struct {
    eng::Vec2 at;
    bool taken;
  } cases[] = {
      {{900, 1500}, false},  // right of three quarters of the width
      {{400, 900}, false},   // the upper half
      {{810, 960}, true},    // the corner of the zone is inside it
      {{100, 1800}, true},
  };
  for (const auto& c : cases) {
    touch(c.at);
    EXPECT_EQ(stick->touch_index() == 0, c.taken) << c.at.x << "," << c.at.y;
    if (c.taken) {
      const eng::Vec2 centre = stick->base_centre();
      EXPECT_NEAR(centre.x, c.at.x, 1e-9) << "dynamic: the base comes to the finger";
      EXPECT_NEAR(centre.y, c.at.y, 1e-9);
    }
    lift(c.at);
  }
}

TEST_F(JoystickTest, TheStrengthGrowsPastTheDeadZoneToOneAtTheClampZone) {
  const struct {
    const char* what;
    eng::Vec2 drag;
    double right, left, up, down;
    bool pressed;
  } cases[] = {
      {"inside the dead zone", {5, 0}, 0, 0, 0, 0, false},
      {"halfway", {42.5, 0}, 0.5, 0, 0, 0, true},
      {"to the clamp zone", {75, 0}, 1, 0, 0, 0, true},
      {"past the clamp zone", {200, 0}, 1, 0, 0, 0, true},
      {"left and down", {-42.5, 42.5}, 0, 0.5451, 0, 0.5451, true},
      {"up and right at 45 degrees", {75 / std::sqrt(2.0), -75 / std::sqrt(2.0)}, 0.7071, 0, 0.7071, 0, true},
  };
  const eng::Vec2 at{300, 1500};
  for (const auto& c : cases) {
    starts = 0;
    touch(at);
    drag(at + c.drag);
    EXPECT_NEAR(strength("ui_right"), c.right, 1e-4) << c.what;
    EXPECT_NEAR(strength("ui_left"), c.left, 1e-4) << c.what;
    EXPECT_NEAR(strength("ui_up"), c.up, 1e-4) << c.what;
    EXPECT_NEAR(strength("ui_down"), c.down, 1e-4) << c.what;
    EXPECT_EQ(stick->is_pressed(), c.pressed) << c.what;
    EXPECT_EQ(starts, c.pressed ? 1 : 0) << c.what;
    EXPECT_LE((stick->tip()->global_position() + stick->tip()->size() / 2 - at).length(), 75 + 1e-9)
        << c.what << ": the tip stops at the clamp zone";
    lift(at);
    for (const char* a : {"ui_left", "ui_right", "ui_up", "ui_down"}) {
      EXPECT_FALSE(input.is_action_pressed(a)) << c.what << ": lifting releases " << a;
    }
  }
  EXPECT_EQ(ends, static_cast<int>(std::size(cases)));
}

TEST_F(JoystickTest, BackInsideTheDeadZoneReleasesAndLeavingItAgainStartsAgain) {
  const eng::Vec2 at{300, 1500};
  touch(at);
  drag(at + eng::Vec2{60, 0});
  EXPECT_TRUE(input.is_action_pressed("ui_right"));
  drag(at + eng::Vec2{3, 0});
  EXPECT_FALSE(input.is_action_pressed("ui_right"));
  EXPECT_EQ(stick->get_output(), (eng::Vec2{0, 0}));
  drag(at + eng::Vec2{0, 60});
  EXPECT_TRUE(input.is_action_pressed("ui_down"));
  EXPECT_EQ(starts, 2);
  // A second finger neither takes nor moves the stick.
  touch({500, 1600}, 1);
  drag({100, 1600}, 1);
  EXPECT_TRUE(input.is_action_pressed("ui_down"));
  EXPECT_FALSE(input.is_action_pressed("ui_left"));
  // Lifting puts base and tip back.
  const eng::Vec2 base_default{140, 1480};
  lift(at);
  EXPECT_EQ(stick->base()->position(), base_default);
  EXPECT_EQ(stick->touch_index(), -1);
}

TEST_F(JoystickTest, FixedModeTakesOnlyTouchesOnTheBase) {
  stick->joystick_mode = VirtualJoystick::JoystickMode::FIXED;
  const eng::Vec2 centre = stick->base_centre();
  touch(centre + eng::Vec2{150, 0});
  EXPECT_EQ(stick->touch_index(), -1);
  touch(centre + eng::Vec2{60, 0});
  EXPECT_EQ(stick->touch_index(), 0);
  EXPECT_EQ(stick->base_centre(), centre) << "the base stays where it is";
  EXPECT_NEAR(strength("ui_right"), (60 - 10) / 65.0, 1e-9);
}

TEST_F(JoystickTest, APopupKeepsNewTouchesOffButTheSteeringFingerGoesOn) {
  // The popups stand beside the joystick's parent, two levels up from it.
  auto* popup = tree.root()->make_child<eng::UiLayer>("UpgradeModal");
  popup->set_layer(50);
  popup->set_modal(true);
  auto* modal_button = popup->make_child<eng::Button>("Ok", "ok");
  modal_button->set_rect({{0, 0}, {1080, 1920}});
  popup->hide();

  const eng::Vec2 at{300, 1500};
  touch(at);
  drag(at + eng::Vec2{60, 0});
  popup->show();
  drag(at + eng::Vec2{0, -60});
  EXPECT_TRUE(input.is_action_pressed("ui_up")) << "the finger that held it still steers";
  EXPECT_FALSE(input.is_action_pressed("ui_right"));
  lift(at);
  EXPECT_FALSE(input.is_action_pressed("ui_up"));
  EXPECT_EQ(ends, 1);
  touch(at);
  EXPECT_EQ(stick->touch_index(), -1) << "a new touch under the popup is not the stick's";
}

TEST_F(JoystickTest, ButtonsOfItsLayerStillTakeTheirOwnTouches) {
  // Outside the zone the layer's controls get the touch; inside it the stick reads first.
  auto* b = hud->make_child<eng::Button>("Pause", "||");
  b->set_rect({{900, 1700}, {120, 120}});
  int presses = 0;
  b->pressed.connect([&] { ++presses; });
  touch({950, 1750});
  lift({950, 1750});
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(stick->touch_index(), -1);
}

}  // namespace
