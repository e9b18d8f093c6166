/*
 * Checks how an InputMap turns a single input event into an answer for a named action: no match,
 * or a match with a strength and a pressed flag. Events and bindings are built by factory
 * functions rather than read from a device. Matching runs through a table of cases on one prepared
 * map, while separate tests cover raw strength, editing, echo events and the default ui actions.
 * Holds across events and frames play no part; an answer depends on the map and the event passed
 * in.
 */
#include "engine/input/input_map.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/log.h"

namespace eng {
namespace {

// Adds what the table needs beyond the defaults: an action with its own deadzone, mouse and touch
// bindings, a physical key and a binding to a single pad. An action is added before its events,
// because adding an event to an unknown name logs a message.
InputMap game_map() {
  InputMap m = InputMap::with_defaults();
  m.add_action("move_left", 0.2);
  m.action_add_event("move_left", InputBinding::key(SDLK_a));
  m.action_add_event("move_left", InputBinding::key(SDLK_LEFT));
  m.action_add_event("move_left", InputBinding::pad_axis(SDL_CONTROLLER_AXIS_LEFTX, -1));
  m.add_action("fire");
  m.action_add_event("fire", InputBinding::mouse(SDL_BUTTON_LEFT));
  m.action_add_event("fire", InputBinding::touch());
  m.add_action("jump");
  m.action_add_event("jump", InputBinding::physical_key(SDL_SCANCODE_SPACE));
  m.add_action("p2_accept");
  // The trailing 1 ties the binding to pad 1, so the same button on pad 0 must not match, unlike
  // the default ui_accept binding, which takes pad 3 as well.
  m.action_add_event("p2_accept", InputBinding::pad_button(SDL_CONTROLLER_BUTTON_A, 1));
  return m;
}

struct MatchCase {
  const char* what;
  InputEvent event;
  const char* action;
  // An event that matches a binding at rest, such as a key release, has strength 0.0, which is a
  // different answer from none.
  std::optional<double> strength;  // none: the event does not concern the action
  // Compared only when strength has a value; in rows with none it is a filler.
  bool pressed;
};

TEST(InputMap, MatchesEventsAgainstActions) {
  using E = InputEvent;
  const auto none = std::nullopt;
  // Analog strength is rescaled from the deadzone to full travel. With the default 0.5, a push of
  // 0.8 gives (0.8 - 0.5) / (1 - 0.5) = 0.6; with move_left's 0.2, a push of 0.6 gives (0.6 - 0.2)
  // / (1 - 0.2) = 0.5. A value exactly on the deadzone gives 0 and is not pressed. Extra modifiers
  // leave the left arrow matching, yet Shift+Tab must not match ui_focus_next, or it would move
  // focus both ways.
  const MatchCase cases[] = {
      {"Enter accepts", E::make_key(SDLK_RETURN, true), "ui_accept", 1.0, true},
      {"keypad Enter accepts", E::make_key(SDLK_KP_ENTER, true), "ui_accept", 1.0, true},
      {"Space accepts", E::make_key(SDLK_SPACE, true), "ui_accept", 1.0, true},
      {"Space selects", E::make_key(SDLK_SPACE, true), "ui_select", 1.0, true},
      {"pad A on any pad accepts", E::make_joy_button(3, SDL_CONTROLLER_BUTTON_A, true), "ui_accept", 1.0, true},
      {"pad B cancels", E::make_joy_button(0, SDL_CONTROLLER_BUTTON_B, true), "ui_cancel", 1.0, true},
      {"pad B does not accept", E::make_joy_button(0, SDL_CONTROLLER_BUTTON_B, true), "ui_accept", none, false},
      {"Escape cancels", E::make_key(SDLK_ESCAPE, true), "ui_cancel", 1.0, true},
      {"Tab moves focus on", E::make_key(SDLK_TAB, true), "ui_focus_next", 1.0, true},
      {"Tab is not Shift+Tab", E::make_key(SDLK_TAB, true), "ui_focus_prev", none, false},
      {"Shift+Tab moves focus back", E::make_key(SDLK_TAB, true, KMOD_LSHIFT), "ui_focus_prev", 1.0, true},
      {"right Shift counts as Shift", E::make_key(SDLK_TAB, true, KMOD_RSHIFT), "ui_focus_prev", 1.0, true},
      {"Shift+Tab is not Tab", E::make_key(SDLK_TAB, true, KMOD_LSHIFT), "ui_focus_next", none, false},
      {"extra modifiers do not stop a plain key", E::make_key(SDLK_LEFT, true, KMOD_LSHIFT | KMOD_NUM), "ui_left", 1.0,
       true},
      {"D-pad up", E::make_joy_button(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true), "ui_up", 1.0, true},
      {"stick past the deadzone", E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, -0.8), "ui_left", 0.6, true},
      {"stick below the deadzone", E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, -0.3), "ui_left", 0.0, false},
      {"stick at the deadzone is not past it", E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, -0.5), "ui_left", 0.0,
       false},
      {"stick the other way rests the binding", E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.8), "ui_left", 0.0,
       false},
      {"stick the other way", E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.8), "ui_right", 0.6, true},
      {"stick full up", E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTY, -1.0), "ui_up", 1.0, true},
      {"own deadzone of an action", E::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, -0.6), "move_left", 0.5, true},
      {"right stick is not bound", E::make_joy_axis(0, SDL_CONTROLLER_AXIS_RIGHTX, -1.0), "ui_left", none, false},
      {"one action, second key", E::make_key(SDLK_a, true), "move_left", 1.0, true},
      {"mouse button", E::make_mouse_button(SDL_BUTTON_LEFT, true, {10, 10}), "fire", 1.0, true},
      {"other mouse button", E::make_mouse_button(SDL_BUTTON_RIGHT, true, {10, 10}), "fire", none, false},
      {"any finger", E::make_touch(2, true, {10, 10}), "fire", 1.0, true},
      {"a release concerns the action", E::make_key(SDLK_RETURN, false), "ui_accept", 0.0, false},
      {"physical key whatever the layout says", E::make_key(SDLK_x, true, 0, SDL_SCANCODE_SPACE), "jump", 1.0, true},
      {"pad-specific binding, other pad", E::make_joy_button(0, SDL_CONTROLLER_BUTTON_A, true), "p2_accept", none,
       false},
      {"pad-specific binding, its pad", E::make_joy_button(1, SDL_CONTROLLER_BUTTON_A, true), "p2_accept", 1.0, true},
      {"injected action keeps its strength", E::make_action("ui_cancel", true, 0.4), "ui_cancel", 0.4, true},
      {"injected action names one action", E::make_action("ui_cancel", true), "ui_accept", none, false},
      {"motion concerns no action", E::make_mouse_motion({1, 1}, {1, 1}), "fire", none, false},
      {"unknown action", E::make_key(SDLK_RETURN, true), "no_such_action", none, false},
  };
  InputMap m = game_map();
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto got = m.match(c.action, c.event);
    // The fatal form ends the test before an empty optional could be dereferenced below; rows
    // after the failing one are then not run.
    ASSERT_EQ(got.has_value(), c.strength.has_value());
    if (!got) continue;
    EXPECT_NEAR(got->strength, *c.strength, 1e-9);
    EXPECT_EQ(got->pressed, c.pressed);
    EXPECT_EQ(m.event_matches(c.action, c.event).has_value(), true);
  }
}

TEST(InputMap, RawStrengthIgnoresTheDeadzone) {
  InputMap m = InputMap::with_defaults();
  // A push of 0.3 is inside the 0.5 deadzone, so it does not press the action. The raw value still
  // reports how far the axis is pushed towards the binding, as a positive number.
  auto got = m.match("ui_left", InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, -0.3));
  ASSERT_TRUE(got);
  EXPECT_NEAR(got->raw_strength, 0.3, 1e-9);
  EXPECT_FALSE(got->pressed);
}

TEST(InputMap, EditingActionsAndBindings) {
  InputMap m;
  EXPECT_FALSE(m.has_action("ui_accept"));  // an empty map has nothing
  EXPECT_TRUE(m.add_action("move_up"));
  EXPECT_FALSE(m.add_action("move_up"));
  EXPECT_DOUBLE_EQ(m.action_get_deadzone("move_up"), 0.5);
  m.action_add_event("move_up", InputBinding::key(SDLK_w));
  m.action_add_event("move_up", InputBinding::key(SDLK_UP));
  EXPECT_TRUE(m.action_has_event("move_up", InputBinding::key(SDLK_w)));
  EXPECT_TRUE(m.event_is_action_pressed(InputEvent::make_key(SDLK_w, true), "move_up"));
  // Erasing compares bindings by value: a newly built key binding removes the equal one added
  // earlier, and the other key stays bound.
  m.action_erase_event("move_up", InputBinding::key(SDLK_w));
  EXPECT_FALSE(m.event_is_action(InputEvent::make_key(SDLK_w, true), "move_up"));
  EXPECT_TRUE(m.event_is_action(InputEvent::make_key(SDLK_UP, true), "move_up"));
  m.action_erase_events("move_up");
  EXPECT_TRUE(m.action_get_events("move_up").empty());

  m.add_action("a");
  m.add_action("b");
  m.erase_action("move_up");
  EXPECT_EQ(m.get_actions(), (std::vector<std::string>{"a", "b"}));
  m.action_add_event("b", InputBinding::key(SDLK_b));
  EXPECT_TRUE(m.event_is_action(InputEvent::make_key(SDLK_b, true), "b"));  // index rebuilt

  log::Capture cap;
  m.action_add_event("nope", InputBinding::key(SDLK_n));
  EXPECT_EQ(cap.count("no action \"nope\""), 1);
}

TEST(InputMap, EchoCountsOnlyWhenAllowed) {
  InputMap m = InputMap::with_defaults();
  // The last argument marks the event as a key repeat. It counts as a press only when the caller
  // passes true as the third argument of event_is_action_pressed.
  InputEvent echo = InputEvent::make_key(SDLK_DOWN, true, 0, SDL_SCANCODE_DOWN, true);
  EXPECT_FALSE(m.event_is_action_pressed(echo, "ui_down"));
  EXPECT_TRUE(m.event_is_action_pressed(echo, "ui_down", true));
  EXPECT_TRUE(m.event_is_action_released(InputEvent::make_key(SDLK_DOWN, false), "ui_down"));
  EXPECT_FALSE(m.event_is_action_released(InputEvent::make_key(SDLK_DOWN, true), "ui_down"));
}

TEST(InputMap, DefaultUiActionsAreAllThere) {
  InputMap m = InputMap::with_defaults();
  // The name is streamed into the failure message because these expectations let the loop go on,
  // and the message is what tells the actions apart.
  for (const char* a : {"ui_accept", "ui_select", "ui_cancel", "ui_focus_next", "ui_focus_prev", "ui_left", "ui_right",
                        "ui_up", "ui_down", "ui_page_up", "ui_page_down", "ui_home", "ui_end"}) {
    EXPECT_TRUE(m.has_action(a)) << a;
    EXPECT_FALSE(m.action_get_events(a).empty()) << a;
  }
  EXPECT_TRUE(m.event_is_action_pressed(InputEvent::make_key(SDLK_PAGEDOWN, true), "ui_page_down"));
  EXPECT_TRUE(m.event_is_action_pressed(InputEvent::make_key(SDLK_END, true), "ui_end"));
  // Adding the defaults again does not double the bindings.
  size_t n = m.action_get_events("ui_accept").size();
  m.add_default_ui_actions();
  EXPECT_EQ(m.action_get_events("ui_accept").size(), n);
}

}  // namespace
}  // namespace eng
