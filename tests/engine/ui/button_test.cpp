/*
 * Drives buttons with mouse, touch, key and pad input and checks how often they act, how they look
 * and whether a pointer is still held. The scripted cases are lists of short strings; run_step
 * turns each into an event for the world, or into a direct call on the button, and the order of
 * the strings is the order of events. The other tests cover toggling, a scroll view that takes
 * over a press, and mouse input that Input turns into touches.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "ui_fixture.h"

namespace eng::test {
namespace {

using State = BaseButton::DrawState;

// Gives the states as text, so that a failed comparison prints words instead of numbers. The
// return after the switch serves a value outside the enum.
const char* state_name(State s) {
  switch (s) {
    case State::normal: return "normal";
    case State::hover: return "hover";
    case State::pressed: return "pressed";
    case State::disabled: return "disabled";
  }
  return "?";
}

// The button covers (100,100)-(300,180); "in" is over it, "out" is not.
constexpr Vec2 kIn{150, 140};
constexpr Vec2 kOut{600, 600};

// One step of a script: what a person does.
void run_step(UiWorld& w, Button* b, const std::string& step) {
  // Any word other than "in" gives kOut, so a place must be spelt exactly.
  auto at = [](const std::string& where) { return where == "in" ? kIn : kOut; };
  std::istringstream s(step);
  std::string verb, arg;
  // A step of one word, such as "focus", leaves arg empty. The touch verbs cut arg apart and must
  // have one.
  s >> verb >> arg;
  uint32_t left = SDL_BUTTON_LMASK;
  if (verb == "mdown") {
    w.mouse_down(at(arg));
  } else if (verb == "mup") {
    w.mouse_up(at(arg));
  } else if (verb == "mdrag") {
    // The left button in the mask is what makes this a drag; "hover" sends the same move without
    // it.
    w.mouse_move(at(arg), left);
  } else if (verb == "hover") {
    w.mouse_move(at(arg));
  } else if (verb == "rclick") {
    w.send(InputEvent::make_mouse_button(SDL_BUTTON_RIGHT, true, at(arg)));
    w.send(InputEvent::make_mouse_button(SDL_BUTTON_RIGHT, false, at(arg)));
  } else if (verb == "tdown" || verb == "tup" || verb == "tdrag") {
    // The finger is a single digit in front of the place: "1in" is finger 1 over the button.
    int finger = arg[0] - '0';
    Vec2 p = at(arg.substr(1));
    if (verb == "tdown") w.touch_down(finger, p);
    if (verb == "tup") w.touch_up(finger, p);
    if (verb == "tdrag") w.drag(finger, p);
  } else if (verb == "fake_mdown" || verb == "fake_mup") {
    // What SDL makes up from a touch.
    InputEvent e = InputEvent::make_mouse_button(SDL_BUTTON_LEFT, verb == "fake_mdown", at(arg));
    // The flag is the one difference from a real left click, and with it the button must not act.
    e.emulated = true;
    w.send(e);
  } else if (verb == "enter_down") {
    // "echo" marks the event as a key repeat. The case "Enter let go" sends one between press and
    // release and still expects a single press.
    w.send(InputEvent::make_key(SDLK_RETURN, true, 0, SDL_SCANCODE_RETURN, arg == "echo"));
  } else if (verb == "enter_up") {
    w.send(InputEvent::make_key(SDLK_RETURN, false));
  } else if (verb == "pad_a") {
    w.send(InputEvent::make_joy_button(0, SDL_CONTROLLER_BUTTON_A, arg == "down"));
  } else if (verb == "focus") {
    // A failed ASSERT leaves only run_step; the loop in the test goes on with the next step.
    ASSERT_TRUE(b->grab_focus());
  } else if (verb == "disable") {
    b->set_disabled(true);
  } else if (verb == "press_mode") {
    // The mode is read from the button, so this step has to come before the press it is meant to
    // change.
    b->action_mode = BaseButton::ActionMode::press;
  } else {
    FAIL() << "unknown step " << step;
  }
}

struct ButtonCase {
  const char* what;
  std::vector<std::string> steps;
  // Presses counted over the whole script, not just in the last step.
  int pressed;
  State state;  // after the last step
};

// Lets gtest print a case by its description. It stands in the namespace of ButtonCase so that
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const ButtonCase& k) { return os << k.what; }

class ButtonScript : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonScript, PressesAndLooks) {
  const ButtonCase& k = GetParam();
  UiWorld w;
  Button* b = UiWorld::button(w.layer, "Ok", {{100, 100}, {200, 80}});
  // Attached before the first step, because in press mode the button already acts on the way down.
  PressCounter count(b);
  for (const std::string& step : k.steps) run_step(w, b, step);
  EXPECT_EQ(count.pressed, k.pressed) << k.what;
  EXPECT_STREQ(state_name(b->draw_state()), state_name(k.state)) << k.what;
  // A script that ends pressed may still hold a pointer; after the others the count must be back
  // to 0. That includes "disabled while held", where the button is disabled between mouse down and
  // mouse up.
  if (k.state != State::pressed) {
    EXPECT_EQ(w.layer->held_pointers(), 0) << k.what << ": nothing is held any more";
  }
}

// Hover comes from mouse moves: "a click" sends none and ends normal, while "dragged off and back"
// ends with a move onto the button and stays in hover after the release.
INSTANTIATE_TEST_SUITE_P(
    Button, ButtonScript,
    ::testing::Values(
        ButtonCase{"a click", {"mdown in", "mup in"}, 1, State::normal},
        ButtonCase{"held down shows pressed and does not act yet", {"mdown in"}, 0, State::pressed},
        ButtonCase{"dragged off before letting go", {"mdown in", "mdrag out", "mup out"}, 0, State::normal},
        ButtonCase{"dragged off and back", {"mdown in", "mdrag out", "mdrag in", "mup in"}, 1, State::hover},
        ButtonCase{"pressed elsewhere, let go over it", {"mdown out", "mdrag in", "mup in"}, 0, State::hover},
        ButtonCase{"the right button", {"rclick in"}, 0, State::normal},
        ButtonCase{"a tap", {"tdown 0in", "tup 0in"}, 1, State::normal},
        ButtonCase{"a finger that slides off", {"tdown 0in", "tdrag 0out", "tup 0out"}, 0, State::normal},
        ButtonCase{"a second finger changes nothing", {"tdown 0in", "tdown 1in", "tup 1in", "tup 0in"}, 1, State::normal},
        // SDL makes mouse events from touches: the button acts once, on the touch.
        ButtonCase{"a tap with its made-up mouse events",
                   {"tdown 0in", "fake_mdown in", "tup 0in", "fake_mup in"},
                   1,
                   State::normal},
        ButtonCase{"made-up mouse events alone", {"fake_mdown in", "fake_mup in"}, 0, State::normal},
        ButtonCase{"hover", {"hover in"}, 0, State::hover},
        ButtonCase{"hover and away", {"hover in", "hover out"}, 0, State::normal},
        ButtonCase{"Enter on the focused button", {"focus", "enter_down"}, 0, State::pressed},
        ButtonCase{"Enter let go", {"focus", "enter_down", "enter_down echo", "enter_up"}, 1, State::normal},
        ButtonCase{"pad A", {"focus", "pad_a down", "pad_a up"}, 1, State::normal},
        ButtonCase{"Enter with nothing focused", {"enter_down", "enter_up"}, 0, State::normal},
        ButtonCase{"acting on the way down", {"press_mode", "mdown in"}, 1, State::pressed},
        ButtonCase{"disabled", {"disable", "mdown in", "mup in", "hover in"}, 0, State::disabled},
        ButtonCase{"disabled while held", {"mdown in", "disable", "mup in"}, 0, State::disabled},
        ButtonCase{"disabled while Enter is held", {"focus", "enter_down", "disable", "enter_up"}, 0,
                   State::disabled}));

TEST(Button, ToggleModeFlipsOnEachActivation) {
  UiWorld w;
  Button* b = UiWorld::button(w.layer, "Sound", {{100, 100}, {200, 80}});
  b->toggle_mode = true;
  PressCounter count(b);
  w.click(kIn);
  EXPECT_TRUE(b->button_pressed());
  EXPECT_EQ(b->draw_state(), State::pressed) << "on looks pressed";
  w.click(kIn);
  EXPECT_FALSE(b->button_pressed());
  EXPECT_EQ(count.pressed, 2);
  EXPECT_EQ(count.toggled_on, 1);
  EXPECT_EQ(count.toggled_off, 1);
  // Set from code: toggled once, and not when it is set to what it is.
  b->set_button_pressed(true);
  // The second call sets what is already set, so toggled_on goes from 1 to 2 and no further.
  // Neither call counts as a press, which leaves pressed at the 2 clicks.
  b->set_button_pressed(true);
  EXPECT_EQ(count.toggled_on, 2);
  EXPECT_EQ(count.pressed, 2);
  // Turns the button off without telling the listeners: toggled_off keeps the 1 from the second
  // click.
  b->set_button_pressed_no_signal(false);
  EXPECT_EQ(count.toggled_off, 1);
}

TEST(Button, APressTakesTheFocusAndADragOverAScrollViewTakesThePressAway) {
  UiWorld w;
  ScrollList view(w, 8, 8);
  ScrollContainer* scroll = view.scroll;
  std::vector<Button*>& items = view.items;
  PressCounter count(items[1]);
  Vec2 on_i1 = items[1]->global_rect().center();
  w.touch_down(0, on_i1);
  EXPECT_TRUE(items[1]->has_focus());
  EXPECT_TRUE(items[1]->is_held());
  w.drag(0, on_i1 + Vec2{0, -8});  // not far enough to scroll
  EXPECT_DOUBLE_EQ(scroll->scroll().y, 0.0);
  EXPECT_TRUE(items[1]->is_held());
  w.drag(0, on_i1 + Vec2{0, -40});
  w.drag(0, on_i1 + Vec2{0, -140});
  EXPECT_FALSE(items[1]->is_held()) << "the scroll view took the drag";
  // The drag to -40 only hands the touch to the scroll view. Scrolling counts from there, so going
  // on to -140 gives 100 and not 140.
  EXPECT_DOUBLE_EQ(scroll->scroll().y, 100.0);
  w.touch_up(0, on_i1 + Vec2{0, -140});
  // Lifting the finger does not act, because the button lost its hold when the scrolling began.
  EXPECT_EQ(count.pressed, 0);
  EXPECT_EQ(w.layer->held_pointers(), 0);

  // The wheel scrolls too, within the content.
  w.send(InputEvent::make_mouse_wheel({200, 150}, {0, -2}));
  // A negative wheel y scrolls down, one kWheelStep for each unit. The list must be long enough
  // for these two steps, or the limit tested next would already apply here.
  EXPECT_DOUBLE_EQ(scroll->scroll().y, 100.0 + 2 * ScrollContainer::kWheelStep);
  w.send(InputEvent::make_mouse_wheel({200, 150}, {0, -50}));
  EXPECT_DOUBLE_EQ(scroll->scroll().y, scroll->max_scroll().y);
  // Outside its window, the items cannot be hit.
  EXPECT_EQ(w.layer->control_at({200, 350}), nullptr);
}

// Takes every touch, as a touch stick does.
struct TouchPad : Control {
  explicit TouchPad(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::stop); }
  std::vector<std::string> seen;
  bool _gui_input(const GuiEvent& e) override {
    // Declines whatever is not a touch, so seen holds touches alone and a plain mouse event cannot
    // add to its size.
    if (!e.input->is_touch()) return false;
    seen.push_back(e.input->describe());
    return true;
  }
};

TEST(Button, AMouseDragWorksATouchWidgetAndStillClicksButtonsOnce) {
  UiWorld w(2);
  UiLayer* below = w.add_layer("Hud", 1);
  auto* pad = below->make_child<TouchPad>("Pad");
  // The pad fills the area beneath the button too, so a touch that got past the button would show
  // up in seen.
  pad->set_rect({{0, 0}, {1080, 1920}});
  Button* b = UiWorld::button(w.layer, "Ok", {{100, 100}, {200, 80}});
  PressCounter count(b);

  Input in;
  in.set_emulate_touch_from_mouse(true);
  // Parsing an event does not send it to the world; what Input has queued arrives only when this
  // runs.
  auto feed = [&] {
    for (const InputEvent& e : in.take_injected_events()) w.send(e);
  };
  in.parse_input_event(InputEvent::make_mouse_button(SDL_BUTTON_LEFT, true, kIn));
  in.parse_input_event(InputEvent::make_mouse_button(SDL_BUTTON_LEFT, false, kIn));
  feed();
  EXPECT_EQ(count.pressed, 1);
  EXPECT_TRUE(pad->seen.empty()) << "the touch made for the click stops at the button";

  in.parse_input_event(InputEvent::make_mouse_button(SDL_BUTTON_LEFT, true, {500, 1500}));
  // The second pair is the movement since the press: 560 - 500 = 60 and 1450 - 1500 = -50.
  in.parse_input_event(InputEvent::make_mouse_motion({560, 1450}, {60, -50}, SDL_BUTTON_LMASK));
  in.parse_input_event(InputEvent::make_mouse_button(SDL_BUTTON_LEFT, false, {560, 1450}));
  feed();
  // Press, drag and release make three. The ASSERT stops the test before the indexing below if any
  // is absent.
  ASSERT_EQ(pad->seen.size(), 3u);
  EXPECT_NE(pad->seen[0].find("pressed"), std::string::npos) << pad->seen[0];
  EXPECT_NE(pad->seen[1].find("drag"), std::string::npos) << pad->seen[1];
  EXPECT_EQ(count.pressed, 1);
}

}  // namespace
}  // namespace eng::test
