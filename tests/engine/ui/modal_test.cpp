#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/control.h"
#include "ui_fixture.h"

namespace eng::test {
namespace {

struct Probe : Node {
  using Node::Node;
  int seen = 0;
  void _input(const InputEvent&) override { ++seen; }
};

// A game layer (1) with a button, a popup layer (5) with its own button, and a node that
// counts what reaches the nodes' _input.
struct Screen : UiWorld {
  UiLayer* popup;
  Button* below;
  Button* ok;
  Probe* probe;
  Screen() {
    below = button(layer, "Below", {{100, 100}, {200, 80}});
    popup = add_layer("Popup", 5);
    auto* panel = popup->make_child<Panel>("Panel");
    panel->set_rect({{300, 800}, {480, 300}});
    ok = button(panel, "Ok", {{40, 40}, {200, 80}});
    probe = tree.root()->make_child<Probe>("Probe");
  }
};

constexpr Vec2 kOnBelow{150, 140};
constexpr Vec2 kOnOk{400, 880};

struct BlockCase {
  const char* what;
  std::function<void(Screen&)> act;
  // Whether the button below acts or looks hovered when nothing is in the way.
  std::function<bool(Screen&, int pressed)> reached;
};

std::ostream& operator<<(std::ostream& os, const BlockCase& k) { return os << k.what; }

class ModalLayer : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ModalLayer, NothingBelowItHearsInput) {
  const BlockCase& k = GetParam();
  for (bool modal : {false, true}) {
    Screen s;
    s.popup->set_modal(modal);
    PressCounter below(s.below);
    ASSERT_TRUE(s.below->grab_focus());
    k.act(s);
    if (modal) {
      EXPECT_FALSE(k.reached(s, below.pressed)) << k.what;
      EXPECT_EQ(s.probe->seen, 0) << k.what << ": the modal layer used it up";
    } else {
      EXPECT_TRUE(k.reached(s, below.pressed)) << k.what << " (without the modal layer)";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ui, ModalLayer,
    ::testing::Values(
        BlockCase{"a click", [](Screen& s) { s.click(kOnBelow); }, [](Screen&, int n) { return n == 1; }},
        BlockCase{"a tap",
                  [](Screen& s) {
                    s.touch_down(0, kOnBelow);
                    s.touch_up(0, kOnBelow);
                  },
                  [](Screen&, int n) { return n == 1; }},
        BlockCase{"Enter on the focused button", [](Screen& s) { s.key(SDLK_RETURN); },
                  [](Screen&, int n) { return n == 1; }},
        BlockCase{"the mouse moving over it", [](Screen& s) { s.mouse_move(kOnBelow); },
                  [](Screen& s, int) { return s.below->is_hovered(); }},
        // Keys no control wants go on to the nodes, unless a modal layer is up.
        BlockCase{"a key of the game", [](Screen& s) { s.key(SDLK_w); },
                  [](Screen& s, int) { return s.probe->seen == 2; }}));

TEST(ModalLayer, ItsOwnControlsWorkAndHidingItOpensTheWayAgain) {
  Screen s;
  s.popup->set_modal(true);
  PressCounter ok(s.ok);
  PressCounter below(s.below);
  s.click(kOnOk);
  EXPECT_EQ(ok.pressed, 1);
  s.popup->hide();
  s.click(kOnBelow);
  EXPECT_EQ(below.pressed, 1);
}

TEST(ModalLayer, APressHeldBelowWhenItOpensIsDropped) {
  Screen s;
  PressCounter below(s.below);
  s.mouse_move(kOnBelow);
  s.mouse_down(kOnBelow);
  ASSERT_TRUE(s.below->is_held());
  s.popup->set_modal(true);  // a popup opens while the button is down
  s.mouse_up(kOnBelow);
  EXPECT_EQ(below.pressed, 0);
  EXPECT_FALSE(s.below->is_held());
  EXPECT_FALSE(s.below->is_hovered());
  EXPECT_EQ(s.layer->held_pointers(), 0);
  EXPECT_EQ(s.probe->seen, 0);
}

TEST(ModalLayer, CancelGoesToWhoeverListens) {
  Screen s;
  s.popup->set_modal(true);
  int closed = 0;
  s.popup->cancel_pressed.connect([&] { ++closed; });
  s.key(SDLK_ESCAPE);
  EXPECT_EQ(closed, 1);
}

TEST(UiLayers, InputGoesTopDownByLayerNumberAndPassesWhatIsNotTaken) {
  UiWorld w(10);  // made first, but on top
  UiLayer* low = w.add_layer("Low", 1);
  Button* top = UiWorld::button(w.layer, "Top", {{100, 100}, {200, 80}});
  Button* under = UiWorld::button(low, "Under", {{100, 100}, {400, 400}});
  PressCounter top_count(top), under_count(under);
  w.click({150, 140});  // both are there: the top one takes it
  w.click({450, 450});  // only the one below is there
  EXPECT_EQ(top_count.pressed, 1);
  EXPECT_EQ(under_count.pressed, 1);

  // The mouse going from one to the other leaves a single hovered button.
  w.mouse_move({450, 450});
  EXPECT_TRUE(under->is_hovered());
  w.mouse_move({150, 140});
  EXPECT_TRUE(top->is_hovered());
  EXPECT_FALSE(under->is_hovered());

  // A paused tree gives input only to layers that run while paused.
  w.tree.set_paused(true);
  w.click({450, 450});
  EXPECT_EQ(under_count.pressed, 1);
  low->set_process_mode(ProcessMode::Always);
  w.click({450, 450});
  EXPECT_EQ(under_count.pressed, 2);
}

}  // namespace
}  // namespace eng::test
