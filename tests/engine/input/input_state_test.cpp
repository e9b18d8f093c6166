/*
 * Checks the state an Input keeps between events: which actions and devices are held, how
 * strongly, and what changed in the current frame. Events enter through parse_input_event, which
 * updates the device tables and the holds of matching actions, and the queries then read that
 * state. The just-pressed and just-released answers last until end_frame closes the frame. State
 * also changes through action_press and action_release, pad connection changes and
 * release_pressed_events. Each test builds its own Input, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace eng {
namespace {

using E = InputEvent;

Input make_game_input() {
  InputMap m = InputMap::with_defaults();
  const char* names[] = {"move_left", "move_right", "move_up", "move_down"};
  SDL_Keycode keys[] = {SDLK_a, SDLK_d, SDLK_w, SDLK_s};
  SDL_GameControllerAxis axes[] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                                   SDL_CONTROLLER_AXIS_LEFTY};
  int dirs[] = {-1, 1, -1, 1};
  for (int i = 0; i < 4; ++i) {
    m.add_action(names[i]);
    m.action_add_event(names[i], InputBinding::key(keys[i]));
    m.action_add_event(names[i], InputBinding::pad_axis(axes[i], dirs[i]));
  }
  return Input(std::move(m));
}

TEST(InputState, JustPressedAndReleasedLastOneFrame) {
  Input in;
  EXPECT_FALSE(in.is_action_pressed("ui_accept"));
  EXPECT_FALSE(in.is_action_just_pressed("ui_accept"));  // nothing happened at frame 0 yet
  EXPECT_FALSE(in.is_action_just_released("ui_accept"));

  in.parse_input_event(E::make_key(SDLK_RETURN, true));
  EXPECT_TRUE(in.is_action_pressed("ui_accept"));
  EXPECT_TRUE(in.is_action_just_pressed("ui_accept"));
  EXPECT_DOUBLE_EQ(in.get_action_strength("ui_accept"), 1.0);
  in.end_frame();
  EXPECT_TRUE(in.is_action_pressed("ui_accept"));
  EXPECT_FALSE(in.is_action_just_pressed("ui_accept"));

  // A held key repeating is no new press.
  in.parse_input_event(E::make_key(SDLK_RETURN, true, 0, SDL_SCANCODE_RETURN, true));
  EXPECT_FALSE(in.is_action_just_pressed("ui_accept"));

  in.end_frame();
  in.parse_input_event(E::make_key(SDLK_RETURN, false));
  EXPECT_FALSE(in.is_action_pressed("ui_accept"));
  EXPECT_TRUE(in.is_action_just_released("ui_accept"));
  EXPECT_DOUBLE_EQ(in.get_action_strength("ui_accept"), 0.0);
  in.end_frame();
  EXPECT_FALSE(in.is_action_just_released("ui_accept"));
}

TEST(InputState, TapWithinOneFrameIsSeen) {
  Input in;
  in.parse_input_event(E::make_key(SDLK_ESCAPE, true));
  // No frame ends between the two events, so the key is already up when the queries run. The press
  // must therefore be remembered for the frame on its own; comparing the held state at frame ends
  // would miss it.
  in.parse_input_event(E::make_key(SDLK_ESCAPE, false));
  EXPECT_FALSE(in.is_action_pressed("ui_cancel"));
  EXPECT_TRUE(in.is_action_just_pressed("ui_cancel"));
  EXPECT_TRUE(in.is_action_just_released("ui_cancel"));
}

TEST(InputState, SeveralBindingsOfOneAction) {
  Input in;
  in.parse_input_event(E::make_key(SDLK_RETURN, true));
  in.parse_input_event(E::make_joy_button(0, SDL_CONTROLLER_BUTTON_A, true));
  in.end_frame();
  // Holds are kept per source: Enter and the pad button each keep the action down, and the release
  // edge comes when the last one lets go.
  in.parse_input_event(E::make_key(SDLK_RETURN, false));
  EXPECT_TRUE(in.is_action_pressed("ui_accept")) << "the pad still holds it";
  EXPECT_FALSE(in.is_action_just_released("ui_accept"));
  in.parse_input_event(E::make_joy_button(0, SDL_CONTROLLER_BUTTON_A, false));
  EXPECT_FALSE(in.is_action_pressed("ui_accept"));
  EXPECT_TRUE(in.is_action_just_released("ui_accept"));

  // The same button on two pads is two holds.
  in.end_frame();
  in.parse_input_event(E::make_joy_button(0, SDL_CONTROLLER_BUTTON_B, true));
  in.parse_input_event(E::make_joy_button(1, SDL_CONTROLLER_BUTTON_B, true));
  in.parse_input_event(E::make_joy_button(0, SDL_CONTROLLER_BUTTON_B, false));
  EXPECT_TRUE(in.is_action_pressed("ui_cancel"));
}

TEST(InputState, StrengthIsTheStrongestHold) {
  Input in;
  in.parse_input_event(E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, -0.8));
  // (0.8 - 0.5) / (1 - 0.5) = 0.6 with the default deadzone. The key then adds a hold of 1.0 and
  // the larger wins. When the key goes up, the stick's 0.6 shows again, so the weaker hold has to
  // be kept meanwhile.
  EXPECT_NEAR(in.get_action_strength("ui_left"), 0.6, 1e-9);
  in.parse_input_event(E::make_key(SDLK_LEFT, true));
  EXPECT_DOUBLE_EQ(in.get_action_strength("ui_left"), 1.0);
  in.parse_input_event(E::make_key(SDLK_LEFT, false));
  EXPECT_TRUE(in.is_action_pressed("ui_left"));
  EXPECT_NEAR(in.get_action_strength("ui_left"), 0.6, 1e-9);
  in.parse_input_event(E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, -0.3));
  EXPECT_FALSE(in.is_action_pressed("ui_left"));
  EXPECT_DOUBLE_EQ(in.get_action_strength("ui_left"), 0.0);
  EXPECT_NEAR(in.get_action_raw_strength("ui_left"), 0.3, 1e-9);
  // A push to the right rests the left binding, so its raw strength drops to 0. get_axis is the
  // second action's strength minus the first's: (0.9 - 0.5) / (1 - 0.5) - 0 = 0.8.
  in.parse_input_event(E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.9));
  EXPECT_DOUBLE_EQ(in.get_action_raw_strength("ui_left"), 0.0);
  EXPECT_NEAR(in.get_axis("ui_left", "ui_right"), 0.8, 1e-9);
}

TEST(InputState, ReleaseFreesTheKeyWhateverTheModifiers) {
  Input in;
  in.parse_input_event(E::make_key(SDLK_TAB, true));
  EXPECT_TRUE(in.is_action_pressed("ui_focus_next"));
  // Shift went down while Tab was held: the release no longer matches "Tab alone",
  // yet it must not leave the action stuck.
  in.parse_input_event(E::make_key(SDLK_TAB, false, KMOD_LSHIFT));
  EXPECT_FALSE(in.is_action_pressed("ui_focus_next"));
  EXPECT_FALSE(in.is_key_pressed(SDLK_TAB));
}

TEST(InputState, InjectedActionsBehaveLikeRealOnes) {
  Input in;
  in.parse_input_event(E::make_action("ui_down", true, 0.7));
  EXPECT_TRUE(in.is_action_pressed("ui_down"));
  EXPECT_TRUE(in.is_action_just_pressed("ui_down"));
  EXPECT_NEAR(in.get_action_strength("ui_down"), 0.7, 1e-9);
  in.parse_input_event(E::make_key(SDLK_DOWN, true));
  in.end_frame();
  // The injected hold and the key's hold are separate, so releasing the action by name leaves the
  // key's strength of 1.0 in force.
  in.parse_input_event(E::make_action("ui_down", false));
  EXPECT_TRUE(in.is_action_pressed("ui_down")) << "the key still holds it";
  EXPECT_DOUBLE_EQ(in.get_action_strength("ui_down"), 1.0);
  in.parse_input_event(E::make_key(SDLK_DOWN, false));
  EXPECT_TRUE(in.is_action_just_released("ui_down"));

  // Injected events queue up for the nodes; direct presses change the state only.
  auto queued = in.take_injected_events();
  ASSERT_EQ(queued.size(), 4u);
  EXPECT_EQ(queued[0].action, "ui_down");
  EXPECT_TRUE(queued[1].is_key());
  EXPECT_TRUE(in.take_injected_events().empty());

  in.action_press("ui_select", 0.25);
  EXPECT_TRUE(in.is_action_just_pressed("ui_select"));
  EXPECT_NEAR(in.get_action_strength("ui_select"), 0.25, 1e-9);
  // A second press of a held action replaces its strength: 0.25 becomes the default 1.0.
  in.action_press("ui_select");
  EXPECT_DOUBLE_EQ(in.get_action_strength("ui_select"), 1.0);
  in.action_release("ui_select");
  EXPECT_FALSE(in.is_action_pressed("ui_select"));
  EXPECT_TRUE(in.take_injected_events().empty());
}

TEST(InputState, UnknownActionsWarnOnce) {
  Input in;
  log::Capture cap;
  EXPECT_FALSE(in.is_action_pressed("ui_acept"));
  EXPECT_FALSE(in.is_action_just_pressed("ui_acept"));
  // Pressing an unknown name must not create the action. The three queries and this press together
  // log a single message.
  in.action_press("ui_acept");
  EXPECT_FALSE(in.is_action_pressed("ui_acept"));
  EXPECT_EQ(cap.count("unknown action \"ui_acept\""), 1);
}

struct VectorCase {
  const char* what;
  double left, right, up, down;  // injected strengths
  // A negative value makes get_vector take the mean of the four actions' deadzones, here 0.5.
  double deadzone;
  Vec2 expected;
};

TEST(InputState, GetVectorClampsAndAppliesTheDeadzone) {
  const double h = std::sqrt(0.5);
  // The length of the vector, not each axis, is clamped and measured against the deadzone. Right 1
  // and down 1 have length 1.41 and shrink to (h, h). Right 0.3 and up 0.3 have length 0.42, below
  // 0.5, so the result is zero. Right 0.75 becomes (0.75 - 0.5) / (1 - 0.5) = 0.5.
  const VectorCase cases[] = {
      {"nothing", 0, 0, 0, 0, -1, {0, 0}},
      {"right", 0, 1, 0, 0, -1, {1, 0}},
      {"diagonal keys stay at length 1", 0, 1, 0, 1, -1, {h, h}},
      {"opposite keys cancel", 1, 1, 0, 0, -1, {0, 0}},
      {"inside the round deadzone", 0, 0.3, 0.3, 0, 0.5, {0, 0}},
      {"past the deadzone, rescaled", 0, 0.75, 0, 0, 0.5, {0.5, 0}},
      {"no deadzone keeps a light push", 0.3, 0, 0, 0, 0.0, {-0.3, 0}},
      {"default deadzone is the actions' mean", 0, 0.75, 0, 0, -1, {0.5, 0}},
  };
  for (const VectorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Input in = make_game_input();
    const char* names[] = {"move_left", "move_right", "move_up", "move_down"};
    double s[] = {c.left, c.right, c.up, c.down};
    for (int i = 0; i < 4; ++i) {
      if (s[i] > 0) in.action_press(names[i], s[i]);
    }
    Vec2 v = in.get_vector("move_left", "move_right", "move_up", "move_down", c.deadzone);
    EXPECT_NEAR(v.x, c.expected.x, 1e-9);
    EXPECT_NEAR(v.y, c.expected.y, 1e-9);
    EXPECT_LE(v.length(), 1.0 + 1e-12);
  }
}

TEST(InputState, StickVectorUsesRawStrengths) {
  Input in = make_game_input();
  in.parse_input_event(E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.4));
  in.parse_input_event(E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTY, -0.4));
  // Each axis alone is inside its 0.5 deadzone, but the push as a whole is past it.
  EXPECT_FALSE(in.is_action_pressed("move_right"));
  // The raw vector (0.4, -0.4) has length 0.57, past the mean deadzone of 0.5. It comes out short,
  // about 0.09 on each axis, but keeps its direction, so both parts stay equal in size. Strengths
  // with the deadzone already applied would give zero for both.
  Vec2 v = in.get_vector("move_left", "move_right", "move_up", "move_down");
  EXPECT_GT(v.x, 0.0);
  EXPECT_LT(v.y, 0.0);
  EXPECT_NEAR(v.x, -v.y, 1e-9);
}

TEST(InputState, DevicesTables) {
  Input in;
  in.parse_input_event(E::make_key(SDLK_q, true, 0, SDL_SCANCODE_Q));
  EXPECT_TRUE(in.is_key_pressed(SDLK_q));
  EXPECT_TRUE(in.is_physical_key_pressed(SDL_SCANCODE_Q));
  EXPECT_TRUE(in.is_anything_pressed());
  in.parse_input_event(E::make_key(SDLK_q, false, 0, SDL_SCANCODE_Q));
  EXPECT_FALSE(in.is_key_pressed(SDLK_q));
  EXPECT_FALSE(in.is_anything_pressed());

  in.parse_input_event(E::make_mouse_motion({300, 400}, {3, 4}));
  EXPECT_EQ(in.mouse_position(), Vec2(300, 400));
  // A button event carries a position too, and it moves the stored mouse position without a motion
  // event.
  in.parse_input_event(E::make_mouse_button(SDL_BUTTON_RIGHT, true, {310, 410}));
  EXPECT_TRUE(in.is_mouse_button_pressed(SDL_BUTTON_RIGHT));
  EXPECT_EQ(in.mouse_position(), Vec2(310, 410));

  in.parse_input_event(E::make_joy_axis(2, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.5));
  EXPECT_DOUBLE_EQ(in.get_joy_axis(2, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.5);
  EXPECT_DOUBLE_EQ(in.get_joy_axis(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.0);
  in.parse_input_event(E::make_joy_button(2, SDL_CONTROLLER_BUTTON_X, true));
  EXPECT_TRUE(in.is_joy_button_pressed(2, SDL_CONTROLLER_BUTTON_X));
  EXPECT_FALSE(in.is_joy_button_pressed(0, SDL_CONTROLLER_BUTTON_X));
  EXPECT_TRUE(in.get_connected_joypads().empty()) << "injected events connect no pad";

  in.parse_input_event(E::make_touch(1, true, {50, 60}));
  // The drag moves a finger that is already down from (50, 60) to (70, 80); the last argument is
  // that difference.
  in.parse_input_event(E::make_drag(1, {70, 80}, {20, 20}));
  EXPECT_TRUE(in.is_touch_pressed(1));
  EXPECT_EQ(in.touch_position(1), Vec2(70, 80));
  in.parse_input_event(E::make_touch(1, false, {70, 80}));
  EXPECT_FALSE(in.is_touch_pressed(1));
}

TEST(InputState, PadGoingAwayLetsGoOfItsHolds) {
  Input in;
  std::vector<std::pair<int, bool>> seen;
  in.on_joy_connection_changed = [&](int d, bool c) { seen.emplace_back(d, c); };
  in.joy_connection_changed(0, true, "pad");
  in.joy_connection_changed(1, true, "other");
  EXPECT_EQ(in.get_connected_joypads(), (std::vector<int>{0, 1}));
  EXPECT_EQ(in.get_joy_name(1), "other");
  in.parse_input_event(E::make_joy_button(0, SDL_CONTROLLER_BUTTON_A, true));
  in.parse_input_event(E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTY, 1.0));
  in.end_frame();
  // No release events are sent for the pad here, so the disconnect itself has to drop its button
  // and stick holds. They count as ordinary releases, with a just-released answer in the same
  // frame.
  in.joy_connection_changed(0, false);
  EXPECT_FALSE(in.is_action_pressed("ui_accept"));
  EXPECT_TRUE(in.is_action_just_released("ui_accept"));
  EXPECT_FALSE(in.is_action_pressed("ui_down"));
  EXPECT_EQ(in.get_connected_joypads(), (std::vector<int>{1}));
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {0, false}}));
}

TEST(InputState, ReleasePressedEventsLetsGoOfEverything) {
  Input in;
  in.parse_input_event(E::make_key(SDLK_UP, true));
  in.parse_input_event(E::make_mouse_button(SDL_BUTTON_LEFT, true, {}));
  // Adds a third kind of hold beside the key and the mouse button, one with no device behind it,
  // to check that a single call ends them all.
  in.action_press("ui_home");
  in.end_frame();
  in.release_pressed_events();
  EXPECT_FALSE(in.is_anything_pressed());
  EXPECT_FALSE(in.is_action_pressed("ui_up"));
  EXPECT_TRUE(in.is_action_just_released("ui_up"));
  EXPECT_TRUE(in.is_action_just_released("ui_home"));
  // The key's later release changes nothing, and a new press counts again.
  in.parse_input_event(E::make_key(SDLK_UP, false));
  in.end_frame();
  in.parse_input_event(E::make_key(SDLK_UP, true));
  EXPECT_TRUE(in.is_action_just_pressed("ui_up"));
}

}  // namespace
}  // namespace eng
