// The SDL side of Input, under the dummy video driver: events are pushed into SDL's
// queue and polled back, as the main loop does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/input.h"

namespace eng {
namespace {

// GoogleTest builds a new fixture for each test, so `input` and `view` start fresh, while SDL's
// event queue belongs to the process and has to be emptied by hand. Tests change `view` between
// pushes to try other window sizes.
class SdlFeed : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already set in the environment. This must come before
    // SDL_InitSubSystem, which reads the variable when it picks the video driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Events left over from start-up or an earlier test would come out of the next pump() and
    // upset the size checks.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }

  // Pushes one event and feeds everything SDL has queued.
  std::vector<InputEvent> push(SDL_Event ev) {
    // SDL copies the event into its queue, so the address of this by-value parameter need not
    // outlive the call.
    SDL_PushEvent(&ev);
    return pump();
  }
  // Drains the queue completely and gathers the results of all polled events in order. `view` is
  // passed anew with each event, so a window size set before push() already applies to it.
  std::vector<InputEvent> pump() {
    std::vector<InputEvent> out;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) input.handle_sdl_event(ev, view, &out);
    return out;
  }

  Input input;
  // Design size first, then window size: the scale is 540/1080 = 0.5 with no bars, so window pixel
  // (10, 20) is design point (20, 40).
  Letterbox view{{1080, 1920}, {540, 960}};
};

// The keycode and the scancode are passed separately because Input answers for both. The zeroed
// union leaves fields that aren't set here, such as the window id, at 0.
SDL_Event key_event(bool down, SDL_Keycode sym, SDL_Scancode scan, uint16_t mod = 0, bool repeat = false) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.repeat = repeat ? 1 : 0;
  ev.key.keysym.sym = sym;
  ev.key.keysym.scancode = scan;
  ev.key.keysym.mod = mod;
  return ev;
}

TEST_F(SdlFeed, KeysFeedOurOwnKeyTable) {
  auto out = push(key_event(true, SDLK_a, SDL_SCANCODE_A));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].is_key());
  EXPECT_TRUE(out[0].pressed);
  EXPECT_EQ(out[0].scancode, SDL_SCANCODE_A);
  EXPECT_TRUE(input.is_key_pressed(SDLK_a));
  EXPECT_TRUE(input.is_physical_key_pressed(SDL_SCANCODE_A));

  // A repeat is still a key-down in SDL, so it must be handed on, but marked as an echo.
  out = push(key_event(true, SDLK_a, SDL_SCANCODE_A, 0, true));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].echo);

  // The modifier takes part in the match: Shift+Tab presses the "previous" action and must not
  // press the "next" one as well.
  push(key_event(true, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT));
  EXPECT_TRUE(input.is_action_pressed("ui_focus_prev"));
  EXPECT_FALSE(input.is_action_pressed("ui_focus_next"));

  push(key_event(false, SDLK_a, SDL_SCANCODE_A));
  EXPECT_FALSE(input.is_key_pressed(SDLK_a));
  // Fed events are handed back for the nodes, not queued as injected ones.
  EXPECT_TRUE(input.take_injected_events().empty());
}

TEST_F(SdlFeed, MousePositionsComeInDesignSpace) {
  struct Case {
    Vec2 window;
    Vec2 click;   // window pixels
    Vec2 design;  // expected
  };
  // The scale is the smaller of the two window/design ratios. For 600x960 that is min(0.556, 0.5)
  // = 0.5, the picture is 540 wide and each bar is (600 - 540) / 2 = 30, so a click at x = 30
  // lands on design x = 0. For 1080x1000 the scale is about 0.5208, the bars are 258.75 wide, and
  // (540 - 258.75) / 0.5208 gives 540.
  const Case cases[] = {
      {{540, 960}, {270, 480}, {540, 960}},
      {{540, 960}, {0, 0}, {0, 0}},
      {{600, 960}, {30, 0}, {0, 0}},           // bars of 30 px left and right
      {{1080, 1000}, {540, 500}, {540, 960}},  // bars at the sides, scale 1000/1920
  };
  for (const Case& c : cases) {
    view.window_size = c.window;
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = SDL_PRESSED;
    ev.button.x = static_cast<int>(c.click.x);
    ev.button.y = static_cast<int>(c.click.y);
    auto out = push(ev);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].position.x, c.design.x, 1e-6);
    EXPECT_NEAR(out[0].position.y, c.design.y, 1e-6);
    EXPECT_EQ(input.mouse_position(), out[0].position);
  }
  SDL_Event mv{};
  mv.type = SDL_MOUSEMOTION;
  view.window_size = {540, 960};
  mv.motion.x = 10;
  mv.motion.y = 20;
  // Relative motion is only scaled, 5 / 0.5 = 10, with no bar taken off, since a distance has no
  // origin.
  mv.motion.xrel = 5;
  mv.motion.yrel = -5;
  auto out = push(mv);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, InputEventType::mouse_motion);
  EXPECT_EQ(out[0].position, Vec2(20, 40));
  EXPECT_EQ(out[0].relative, Vec2(10, -10));
}

TEST_F(SdlFeed, FingersGetSmallIndicesAndDesignPositions) {
  // SDL reports finger positions and movements as fractions of the window, not as pixels, so they
  // have to be multiplied by the window size before the letterbox is undone.
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.touchId = 7;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    ev.tfinger.dx = dx;
    ev.tfinger.dy = dy;
    return ev;
  };
  view.window_size = {600, 960};  // bars of 30 px at the sides
  // x is 0.5 * 600 = 300 px, less the 30 px bar, over 0.5, which makes 540. SDL's id 1001 becomes
  // index 0.
  auto out = push(finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, InputEventType::screen_touch);
  EXPECT_EQ(out[0].finger, 0);
  EXPECT_NEAR(out[0].position.x, 540, 1e-3);
  EXPECT_NEAR(out[0].position.y, 960, 1e-3);
  EXPECT_TRUE(input.is_touch_pressed(0));

  // 0.05 * 600 = 30 px is exactly the inner edge of the left bar, hence design x = 0.
  out = push(finger(SDL_FINGERDOWN, 2002, 0.05f, 0.0f));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].finger, 1);
  EXPECT_NEAR(out[0].position.x, 0, 1e-3);

  // The motion is matched to its finger by SDL's id, so 2002 keeps the index 1 it got when it went
  // down.
  out = push(finger(SDL_FINGERMOTION, 2002, 0.1f, 0.1f, 0.05f, 0.1f));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, InputEventType::screen_drag);
  EXPECT_EQ(out[0].finger, 1);
  EXPECT_NEAR(out[0].relative.x, 60, 1e-3);   // 0.05 * 600 px / 0.5
  EXPECT_NEAR(out[0].relative.y, 192, 1e-3);  // 0.1 * 960 px / 0.5

  // Lifting finger 0 must not renumber the other one: index 1 stays pressed.
  push(finger(SDL_FINGERUP, 1001, 0.5f, 0.5f));
  EXPECT_FALSE(input.is_touch_pressed(0));
  EXPECT_TRUE(input.is_touch_pressed(1));
  // The lowest free index is handed out, so the new finger gets 0 and not 2.
  out = push(finger(SDL_FINGERDOWN, 3003, 0.5f, 0.5f));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].finger, 0) << "a freed index is given again";
}

TEST_F(SdlFeed, LosingFocusLetsGoOfKeys) {
  std::vector<bool> focus;
  input.on_focus_changed = [&](bool f) { focus.push_back(f); };
  push(key_event(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT));
  EXPECT_TRUE(input.is_action_pressed("ui_right"));
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No key-up is sent here, so Input itself has to release the held key and the action that hangs
  // on it.
  push(ev);
  EXPECT_FALSE(input.is_action_pressed("ui_right"));
  EXPECT_FALSE(input.is_key_pressed(SDLK_RIGHT));
  ev.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  push(ev);
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
}

TEST_F(SdlFeed, VirtualGameController) {
  ASSERT_TRUE(input.start_sdl());
  pump();  // whatever SDL announces at start
  std::vector<std::pair<int, bool>> seen;
  // Set after the first pump, so that pads announced at start don't end up in `seen`.
  input.on_joy_connection_changed = [&](int d, bool c) { seen.emplace_back(d, c); };

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // With these counts the SDL_CONTROLLER_* values can serve directly as button and axis numbers
  // further down.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) GTEST_SKIP() << "no virtual joysticks here: " << SDL_GetError();
  pump();
  if (seen.empty()) {
    // Detached before skipping, so that the device isn't left attached for later tests.
    SDL_JoystickDetachVirtual(index);
    GTEST_SKIP() << "the virtual joystick is not seen as a game controller here";
  }
  ASSERT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_EQ(input.get_connected_joypads(), (std::vector<int>{0}));

  // The test needs a handle of its own to set the virtual state, and closes it again before
  // detaching.
  SDL_Joystick* joy = SDL_JoystickOpen(index);
  ASSERT_NE(joy, nullptr) << SDL_GetError();
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32767);
  // Virtual buttons and axes only turn into events when SDL updates its joysticks, which polling
  // does. The checks must therefore follow this pump.
  auto out = pump();
  bool saw_button = false;
  // Other events may share the queue, so the button is searched for instead of expected at a fixed
  // place.
  for (const InputEvent& e : out) saw_button |= e.type == InputEventType::joy_button && e.device == 0;
  EXPECT_TRUE(saw_button);
  EXPECT_TRUE(input.is_action_pressed("ui_accept"));
  EXPECT_TRUE(input.is_joy_button_pressed(0, SDL_CONTROLLER_BUTTON_A));
  EXPECT_TRUE(input.is_action_pressed("ui_left"));
  // -32767 must map to a full -1.0.
  EXPECT_NEAR(input.get_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX), -1.0, 1e-6);

  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(index);
  // The button and the stick were never released, so the removal event alone must clear both
  // actions.
  pump();
  EXPECT_EQ(seen.back(), std::make_pair(0, false));
  EXPECT_TRUE(input.get_connected_joypads().empty());
  EXPECT_FALSE(input.is_action_pressed("ui_accept")) << "a pad that goes lets go";
  EXPECT_FALSE(input.is_action_pressed("ui_left"));
}

}  // namespace
}  // namespace eng
