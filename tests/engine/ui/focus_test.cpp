/*
 * Checks which control of a layer holds the focus and how arrow keys, Tab, pad buttons, actions
 * and the stick move it. All tests but the one with the scroll view start from a 3 by 3 grid of
 * buttons: they grab the focus, send events into the world and compare the name of the focus
 * owner. The rest is about losing the focus when a control is disabled, hidden, freed or moved
 * away, and about where navigation goes on afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "ui_fixture.h"

namespace eng::test {
namespace {

// A 3 x 3 grid of buttons, B00 .. B22 (row, column), laid out by a grid container.
struct Grid : UiWorld {
  GridContainer* grid = nullptr;
  Button* b[3][3] = {};

  Grid() {
    // With 3 columns the children fill the grid row by row, so the tree order that Tab follows is
    // B00, B01, B02, B10 and so on.
    grid = layer->make_child<GridContainer>("Grid", 3);
    grid->set_rect({{100, 100}, {600, 300}});
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        b[r][c] = grid->make_child<Button>("B" + std::to_string(r) + std::to_string(c), "x");
        b[r][c]->set_custom_minimum_size({150, 80});
      }
    }
    // A frame runs once all the buttons are in, so that the container has placed them before a
    // test moves between neighbours.
    frame();
  }
  // Expects a name that is in the grid: the cast is unchecked and the callers use the result at
  // once.
  Button* by_name(const std::string& n) { return static_cast<Button*>(grid->find_child(n, false)); }
  // An empty focus reads as "none", so tests can compare plain text without a null check.
  std::string focused() {
    Control* c = layer->focus_owner();
    return c ? c->name() : "none";
  }
};

enum class Source { key, dpad, action };

InputEvent press_of(const std::string& dir, Source s, bool pressed) {
  struct Dir {
    const char* name;
    SDL_Keycode key;
    SDL_GameControllerButton pad;
  };
  static const Dir dirs[] = {{"up", SDLK_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
                             {"down", SDLK_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                             {"left", SDLK_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                             {"right", SDLK_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
  for (const Dir& d : dirs) {
    if (dir != d.name) continue;
    switch (s) {
      case Source::key: return InputEvent::make_key(d.key, pressed);
      case Source::dpad: return InputEvent::make_joy_button(0, d.pad, pressed);
      // Builds the action name from the direction: "up" becomes "ui_up".
      case Source::action: return InputEvent::make_action(std::string("ui_") + d.name, pressed);
    }
  }
  // Tab has no pad or action form here, so the source is ignored for "next" and "prev".
  if (dir == "next") return InputEvent::make_key(SDLK_TAB, pressed);
  if (dir == "prev") return InputEvent::make_key(SDLK_TAB, pressed, KMOD_LSHIFT);
  // FAIL would return without a value, which a function with a result cannot do. ADD_FAILURE
  // records the error and lets an empty event go back.
  ADD_FAILURE() << "no direction " << dir;
  return {};
}

struct NavCase {
  const char* start;
  const char* disabled;  // "" for none
  const char* dir;
  Source source;
  // Name of the button focused afterwards; at an edge it is the same as start.
  const char* expect;
};

// Prints a case as "B01 down past B11", or without the last part when nothing is disabled.
std::ostream& operator<<(std::ostream& os, const NavCase& k) {
  return os << k.start << " " << k.dir << (*k.disabled ? std::string(" past ") + k.disabled : "");
}

class GridNavigation : public ::testing::TestWithParam<NavCase> {};

TEST_P(GridNavigation, MovesToTheNeighbourThatWay) {
  const NavCase& k = GetParam();
  Grid g;
  ASSERT_TRUE(g.by_name(k.start)->grab_focus());
  if (*k.disabled) g.by_name(k.disabled)->set_disabled(true);
  g.send(press_of(k.dir, k.source, true));
  // The release must not move the focus again: B00 with "right" has to end on B01, not on B02.
  g.send(press_of(k.dir, k.source, false));
  EXPECT_EQ(g.focused(), k.expect);
}

// Arrows go by position and Tab by tree order: from B02 "right" stays put, while "next" goes on to
// B10 in the following row.
INSTANTIATE_TEST_SUITE_P(
    Focus, GridNavigation,
    ::testing::Values(NavCase{"B00", "", "right", Source::key, "B01"}, NavCase{"B00", "", "down", Source::dpad, "B10"},
                      NavCase{"B11", "", "up", Source::action, "B01"}, NavCase{"B11", "", "left", Source::key, "B10"},
                      NavCase{"B12", "", "down", Source::dpad, "B22"},
                      // At the edge the focus stays.
                      NavCase{"B02", "", "right", Source::key, "B02"}, NavCase{"B22", "", "down", Source::key, "B22"},
                      // A disabled button is passed over in its row or column.
                      NavCase{"B01", "B11", "down", Source::key, "B21"},
                      NavCase{"B10", "B11", "right", Source::dpad, "B12"},
                      // Tab walks the tree order and wraps.
                      NavCase{"B02", "", "next", Source::key, "B10"}, NavCase{"B00", "", "prev", Source::key, "B22"},
                      NavCase{"B10", "B11", "next", Source::key, "B12"}));

struct LostCase {
  const char* dir;
  const char* expect;
};

std::ostream& operator<<(std::ostream& os, const LostCase& k) { return os << k.dir; }

class OutOfADisabledButton : public ::testing::TestWithParam<LostCase> {};

TEST_P(OutOfADisabledButton, NavigationGoesOnFromWhereTheFocusWas) {
  Grid g;
  Button* mid = g.b[1][1];
  int exited = 0;
  // Connected before the focus is grabbed. The count must be exactly 1, so disabling the button
  // tells the listeners once and not again.
  mid->focus_exited.connect([&] { ++exited; });
  ASSERT_TRUE(mid->grab_focus());
  mid->set_disabled(true);
  EXPECT_FALSE(mid->has_focus());
  // The layer has no owner now but still knows the place: the arrow sent below starts from the
  // middle of the grid.
  EXPECT_EQ(g.layer->focus_owner(), nullptr);
  EXPECT_EQ(exited, 1);
  EXPECT_FALSE(mid->grab_focus()) << "a disabled button takes no focus";

  g.send(press_of(GetParam().dir, Source::key, true));
  EXPECT_EQ(g.focused(), GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(Focus, OutOfADisabledButton,
                         ::testing::Values(LostCase{"down", "B21"}, LostCase{"up", "B01"}, LostCase{"left", "B10"},
                                           LostCase{"right", "B12"}));

TEST(Focus, LeavesAControlThatIsHiddenFreedOrMovedAway) {
  Grid g;
  // Hidden through its parent: noticed at the next frame.
  ASSERT_TRUE(g.b[0][0]->grab_focus());
  g.grid->hide();
  g.frame();
  EXPECT_FALSE(g.b[0][0]->has_focus());
  EXPECT_EQ(g.layer->focus_owner(), nullptr);
  g.grid->show();
  g.frame();
  EXPECT_EQ(g.layer->focus_owner(), nullptr) << "shown again, it does not take the focus back by itself";

  // Freed.
  ASSERT_TRUE(g.b[2][2]->grab_focus());
  // The button is deleted during the frame that follows, after which g.b[2][2] must not be used
  // again.
  g.b[2][2]->queue_free();
  g.frame();
  EXPECT_EQ(g.layer->focus_owner(), nullptr);
  g.send(press_of("left", Source::key, true));
  EXPECT_EQ(g.focused(), "B21") << "from where the freed button was";

  // Moved into another layer.
  UiLayer* other = g.add_layer("Other", 2);
  // B21 got the focus in the step before. The grid hands over ownership here, and the focus must
  // be gone without a frame in between.
  std::unique_ptr<Node> moved = g.grid->remove_child(g.b[2][1]);
  other->add_child(std::move(moved));
  EXPECT_EQ(g.layer->focus_owner(), nullptr);
  EXPECT_FALSE(g.b[2][1]->has_focus());
}

TEST(Focus, ExplicitNeighboursComeFirstAndDisabledOnesArePassedOver) {
  Grid g;
  // Down from B00 explicitly to B02, whose own way down is B22 ...
  g.b[0][0]->set_focus_neighbor(Side::bottom, g.b[0][2]);
  g.b[0][2]->set_focus_neighbor(Side::bottom, g.b[2][2]);
  ASSERT_TRUE(g.b[0][0]->grab_focus());
  g.send(press_of("down", Source::key, true));
  EXPECT_EQ(g.focused(), "B02");
  // ... and with B02 disabled the step goes on through it.
  ASSERT_TRUE(g.b[0][0]->grab_focus());
  g.b[0][2]->set_disabled(true);
  g.send(press_of("down", Source::key, true));
  // The step follows the explicit links: B00 points to B02, which is disabled, and B02 points to
  // B22.
  EXPECT_EQ(g.focused(), "B22");
  // A loop of disabled neighbours ends without moving.
  g.b[2][2]->set_disabled(true);
  // B02 and B22 are now both disabled and point at each other, so the search has to notice the
  // circle for send to return.
  g.b[2][2]->set_focus_neighbor(Side::bottom, g.b[0][2]);
  ASSERT_TRUE(g.b[0][0]->grab_focus());
  g.send(press_of("down", Source::key, true));
  EXPECT_EQ(g.focused(), "B10") << "past the loop, the nearest one below the last of it";
}

TEST(Focus, TheStickStepsOncePerLean) {
  Grid g;
  ASSERT_TRUE(g.b[0][0]->grab_focus());
  // Sends the vertical axis of the left stick; positive values lean down, negative ones up.
  auto lean = [&](double v) { g.send(InputEvent::make_joy_axis(0, SDL_CONTROLLER_AXIS_LEFTY, v)); };
  lean(0.3);  // inside the dead zone
  EXPECT_EQ(g.focused(), "B00");
  lean(0.8);
  EXPECT_EQ(g.focused(), "B10");
  lean(0.95);  // leaning on
  lean(0.9);
  EXPECT_EQ(g.focused(), "B10");
  // Back inside the dead zone, which readies the stick for another step the same way.
  lean(0.1);
  lean(0.8);
  EXPECT_EQ(g.focused(), "B20");
  // Going from 0.8 to -0.9 skips the centre, yet it counts as a new lean: B20 back to B10.
  lean(-0.9);  // straight over to the other side
  EXPECT_EQ(g.focused(), "B10");
}

// Records which events reach the nodes after the layers.
struct Probe : Node {
  using Node::Node;
  std::vector<std::string> seen;
  // An event gets this far only if no layer used it up, so the size of seen tells whether
  // navigation took it.
  void _input(const InputEvent& e) override { seen.push_back(e.describe()); }
};

TEST(Focus, NothingFocusedLeavesNavigationToTheGame) {
  Grid g;
  auto* probe = g.tree.root()->make_child<Probe>("Probe");
  g.send(press_of("down", Source::key, true));
  EXPECT_EQ(g.focused(), "none");
  EXPECT_EQ(probe->seen.size(), 1u) << "not used up";

  // With this set, the first arrow only gives the focus to B00 instead of moving on from it, and
  // that press is used up.
  g.layer->focus_on_navigate = true;
  g.send(press_of("down", Source::key, true));
  EXPECT_EQ(g.focused(), "B00");
  // Now the layer owns the arrows, even at the edge.
  g.send(press_of("up", Source::key, true));
  EXPECT_EQ(g.focused(), "B00");
  EXPECT_EQ(probe->seen.size(), 1u);
}

TEST(Focus, AScrollViewShowsTheFocusedChild) {
  UiWorld w;
  ScrollList view(w, 10, 0);
  ScrollContainer* scroll = view.scroll;
  std::vector<Button*>& items = view.items;
  ASSERT_TRUE(items[0]->grab_focus());
  // Five presses without a release in between still move five times, from item 0 to item 5.
  for (int i = 0; i < 5; ++i) w.send(InputEvent::make_key(SDLK_DOWN, true));
  ASSERT_EQ(w.layer->focus_owner(), items[5]);
  // I5 spans 500..600 of the list: scrolled just enough for its bottom to show.
  EXPECT_DOUBLE_EQ(scroll->scroll().y, 300.0);
  // The rectangle follows the scrolling: 500..600 in the list less 300 is 200..300, the bottom of
  // the visible part.
  Rect2 shown = items[5]->global_rect();
  EXPECT_GE(shown.position.y, 0.0);
  EXPECT_LE(shown.end().y, 300.0);
  w.send(InputEvent::make_key(SDLK_UP, true));
  w.send(InputEvent::make_key(SDLK_UP, true));
  w.send(InputEvent::make_key(SDLK_UP, true));
  w.send(InputEvent::make_key(SDLK_UP, true));
  EXPECT_EQ(w.layer->focus_owner(), items[1]);
  // Items 4 and 3 were already in view at 300. Item 2 then pulls the list to 200 and item 1, which
  // starts at 100, to 100.
  EXPECT_DOUBLE_EQ(scroll->scroll().y, 100.0) << "up again: its top shows";
}

}  // namespace
}  // namespace eng::test
