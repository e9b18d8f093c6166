// The input services: a held D-pad direction repeats its navigation action every 0.2 s
// (plus the frame of the restart), any pad button during a wait cancels that repeat; the
// pointer hides for keys and pads and shows on mouse moves; `using_gamepad` follows the last
// key or pad button; and the interaction focus hands presses and releases to its prompts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "game/core/input_service.h"
#include "game/core/interactive_service.h"

namespace {

using namespace kel;
using eng::InputEvent;

// The runtime's order: events first (their state into the input, then to the tree), then
// the frame; what the frame injected reaches the tree at the start of the next one.
struct World {
  eng::SceneTree tree;
  eng::MainLoop loop{tree};
  eng::Input input;
  InputService* service = tree.root()->make_child<InputService>(&input);
  std::vector<std::pair<int, std::string>> injected;  // (frame, action) of injected presses
  int frame_no = 0;

  void send(const InputEvent& e) {
    input.parse_input_event(e);
    deliver();
  }
  void deliver() {
    for (const InputEvent& ev : input.take_injected_events()) tree.input(ev);
  }
  void frame() {
    ++frame_no;
    loop.iteration(1.0 / 60);
    for (const InputEvent& ev : input.take_injected_events()) {
      if (ev.is_action() && ev.pressed) injected.emplace_back(frame_no, ev.action);
      tree.input(ev);
    }
    input.end_frame();
  }
};

InputEvent pad(SDL_GameControllerButton b, bool down) { return InputEvent::make_joy_button(0, b, down); }

struct RepeatCase {
  const char* name;
  std::vector<std::pair<int, InputEvent>> events;  // sent before that frame
  int frames;
  std::vector<std::pair<int, std::string>> want;
};

std::ostream& operator<<(std::ostream& os, const RepeatCase& c) { return os << c.name; }

class DpadRepeat : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(DpadRepeat, RepeatsTheNavigationActionOnTime) {
  const RepeatCase& k = GetParam();
  World w;
  for (int f = 1; f <= k.frames; ++f) {
    for (const auto& [at, e] : k.events) {
      if (at == f) w.send(e);
    }
    w.frame();
  }
  EXPECT_EQ(w.injected, k.want);
  // Once the pad lets go, no repeat leaves its action held.
  for (int device : {0, 1}) {
    for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                   SDL_CONTROLLER_BUTTON_DPAD_RIGHT}) {
      w.send(InputEvent::make_joy_button(device, b, false));
    }
  }
  for (const char* a : InputService::kRepeatActions) EXPECT_FALSE(w.input.is_action_pressed(a)) << a;
}

INSTANTIATE_TEST_SUITE_P(
    InputService, DpadRepeat,
    ::testing::Values(
        // Pressed before frame 1 and held a second: four repeats, 13 frames apart.
        RepeatCase{"held for a second",
                   {{1, pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)}, {61, pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false)}},
                   90,
                   {{13, "ui_left"}, {26, "ui_left"}, {39, "ui_left"}, {52, "ui_left"}}},
        RepeatCase{"released after 0.1 s",
                   {{1, pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)}, {7, pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false)}},
                   60,
                   {}},
        // Up comes first in the order up, down, left, right.
        RepeatCase{"two directions held",
                   {{1, pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)}, {1, pad(SDL_CONTROLLER_BUTTON_DPAD_UP, true)}},
                   30,
                   {{13, "ui_up"}, {26, "ui_up"}}},
        // Another button during the first wait cancels that repeat only.
        RepeatCase{"a button during the wait",
                   {{1, pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)},
                    {5, pad(SDL_CONTROLLER_BUTTON_A, true)},
                    {6, pad(SDL_CONTROLLER_BUTTON_A, false)}},
                   40,
                   {{26, "ui_right"}, {39, "ui_right"}}},
        // A second pad is not watched.
        RepeatCase{"the second pad",
                   {{1, InputEvent::make_joy_button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)}},
                   40,
                   {}}),
    [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST(InputService, PointerAndGamepadFlagFollowTheLastDevice) {
  World w;
  struct Step {
    InputEvent event;
    bool using_gamepad;
    bool mouse_visible;
  };
  const Step steps[] = {
      {pad(SDL_CONTROLLER_BUTTON_A, true), true, false},
      // A key clears the flag; the pointer stays hidden.
      {InputEvent::make_key(SDLK_a, true), false, false},
      // Moving the mouse shows it and leaves the flag.
      {InputEvent::make_mouse_motion({10, 10}, {1, 0}), false, true},
      {pad(SDL_CONTROLLER_BUTTON_A, false), true, false},
      {InputEvent::make_mouse_motion({12, 10}, {2, 0}), true, true},
      // A stick hides the pointer but does not say a pad is in use.
      {InputEvent::make_key(SDLK_a, false), false, false},
      {InputEvent::make_mouse_motion({14, 10}, {2, 0}), false, true},
      {InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.9), false, false},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    w.send(steps[i].event);
    EXPECT_EQ(w.service->using_gamepad, steps[i].using_gamepad) << "step " << i;
    EXPECT_EQ(w.input.is_mouse_visible(), steps[i].mouse_visible) << "step " << i;
  }
  w.service->hide_mouse = false;
  w.send(InputEvent::make_mouse_motion({16, 10}, {2, 0}));
  w.send(InputEvent::make_key(SDLK_a, true));
  EXPECT_TRUE(w.input.is_mouse_visible()) << "with hide_mouse off the pointer stays";
}

TEST(InputService, FocusNoticesBecomeSignals) {
  World w;
  std::vector<std::string> seen;
  w.service->game_lost_focus.connect([&] { seen.push_back("lost"); });
  w.service->game_regained_focus.connect([&] { seen.push_back("regained"); });
  w.input.on_focus_changed(false);
  w.input.on_focus_changed(true);
  w.input.joy_connection_changed(0, true, "pad");
  w.input.joy_connection_changed(0, false);
  EXPECT_EQ(seen, (std::vector<std::string>{"lost", "regained", "lost"}));
}

TEST(InputService, EventTests) {
  const struct {
    InputEvent e;
    const char* name;
    bool pressed;
  } cases[] = {
      {pad(SDL_CONTROLLER_BUTTON_A, true), "a", true},
      {pad(SDL_CONTROLLER_BUTTON_A, true), "b", false},
      {pad(SDL_CONTROLLER_BUTTON_A, false), "a", false},
      {InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, -0.8), "leftx", true},
      {InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.5), "leftx", false},
      {InputEvent::make_key(SDLK_a, true), "a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(InputService::is_joypad_pressed(c.e, c.name), c.pressed) << c.e.describe();
  const InputEvent trigger_in = InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.8);
  const InputEvent trigger_out = InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.05);
  const InputEvent stick = InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTY, 0.9);
  EXPECT_TRUE(InputService::is_shoulder_pressed(trigger_in));
  EXPECT_FALSE(InputService::is_shoulder_released(trigger_in));
  EXPECT_TRUE(InputService::is_shoulder_released(trigger_out));
  EXPECT_FALSE(InputService::is_shoulder_event(stick));
}

// --- the interaction focus, with prompts that record what they are told

struct FakePrompt : eng::Node, InteractionPrompt {
  FakePrompt(std::string action, bool long_press) : eng::Node("Prompt"), action_(std::move(action)), long_(long_press) {}
  const std::string& prompt_action() const override { return action_; }
  bool prompt_long_press() const override { return long_; }
  void on_focus() override { log.push_back("focus"); }
  void on_release() override { log.push_back("release"); }
  std::string action_;
  bool long_;
  std::vector<std::string> log;
};

struct Focus {
  eng::SceneTree tree;
  eng::InputMap map;
  InteractiveService* service = tree.root()->make_child<InteractiveService>();
  eng::Node* area_a = tree.root()->make_child<eng::Node>("A");
  eng::Node* area_b = tree.root()->make_child<eng::Node>("B");
  FakePrompt* hold = tree.root()->make_child<FakePrompt>("focus", true);
  FakePrompt* tap = tree.root()->make_child<FakePrompt>("focus", false);
  FakePrompt* sell = tree.root()->make_child<FakePrompt>("recycle", false);
  Focus() {
    map.add_action("focus");
    map.action_add_event("focus", eng::InputBinding::key(SDLK_e));
    map.add_action("recycle");
    map.action_add_event("recycle", eng::InputBinding::key(SDLK_r));
    service->set_input_map(&map);
  }
  void key(SDL_Keycode k, bool down, bool echo = false) {
    tree.input(InputEvent::make_key(k, down, 0, SDL_SCANCODE_UNKNOWN, echo));
  }
  void clear() {
    for (FakePrompt* p : {hold, tap, sell}) {
      if (p) p->log.clear();
    }
  }
};

TEST(InteractiveService, TheFirstPromptOfAnActionTakesItsPressAndReleasesEmptyTheLongOnes) {
  Focus f;
  f.key(SDLK_e, true);
  EXPECT_TRUE(f.hold->log.empty()) << "nothing while no area holds the focus";
  f.service->set_focus(f.area_a, {f.hold, f.tap, f.sell});
  EXPECT_EQ(f.hold->log, std::vector<std::string>{"release"}) << "taking the focus empties the long-press rings";
  f.clear();
  f.key(SDLK_e, true);
  EXPECT_EQ(f.hold->log, std::vector<std::string>{"focus"});
  EXPECT_TRUE(f.tap->log.empty()) << "of two prompts on one action only the first hears it";
  f.key(SDLK_e, true, true);
  EXPECT_EQ(f.hold->log.size(), 1u) << "a key's repeat is no new press";
  f.key(SDLK_e, false);
  EXPECT_EQ(f.hold->log, (std::vector<std::string>{"focus", "release"}));
  EXPECT_TRUE(f.tap->log.empty()) << "short prompts have no ring to empty";
  f.key(SDLK_r, true);
  EXPECT_EQ(f.sell->log, std::vector<std::string>{"focus"});
}

TEST(InteractiveService, OnlyTheHolderGivesTheFocusBack) {
  Focus f;
  f.service->set_focus(f.area_a, {f.hold});
  // Stepping straight into another area hands the focus over; the first one's leaving is
  // then ignored.
  f.service->set_focus(f.area_b, {f.tap});
  f.service->release_focus(f.area_a);
  EXPECT_EQ(f.service->focus_owner(), f.area_b);
  f.clear();
  f.key(SDLK_e, true);
  EXPECT_EQ(f.tap->log, std::vector<std::string>{"focus"});
  EXPECT_TRUE(f.hold->log.empty());
  f.service->release_focus(f.area_b);
  EXPECT_EQ(f.service->focus_owner(), nullptr);
  f.clear();
  f.key(SDLK_e, true);
  EXPECT_TRUE(f.tap->log.empty());
  // A prompt freed while its area holds the focus is passed over.
  f.service->set_focus(f.area_a, {f.hold, f.tap});
  f.hold->queue_free();
  f.hold = nullptr;
  f.tree.flush();
  f.tap->log.clear();
  f.key(SDLK_e, true);
  EXPECT_EQ(f.tap->log, std::vector<std::string>{"focus"});
}

}  // namespace
