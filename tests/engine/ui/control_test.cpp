#include "engine/ui/control.h"

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"

using namespace eng;

namespace {

// Global transforms are cached: whatever moves a control must tell what it carries.
TEST(Control, ItemsItCarriesFollowItsEveryMove) {
  SceneTree tree;
  auto* ui = tree.root()->make_child<CanvasLayer>("ui");
  auto* panel = ui->make_child<Control>("panel");
  auto* mark = panel->make_child<Node2D>("mark");
  mark->set_position({1, 0});
  EXPECT_EQ(mark->global_position(), Vec2(1, 0));
  panel->set_position({5, 6});
  EXPECT_EQ(mark->global_position(), Vec2(6, 6));
  panel->set_rect({{10, 10}, {40, 40}});
  EXPECT_EQ(mark->global_position(), Vec2(11, 10));
  panel->set_scale({2, 2});
  EXPECT_EQ(mark->global_position(), Vec2(12, 10));
  panel->set_pivot_offset({20, 20});  // scaling about the middle moves the origin
  EXPECT_EQ(mark->global_position(), Vec2(-8, -10));
  panel->set_rotation(kPi);
  EXPECT_NEAR(mark->global_position().x, 68, 1e-9);
  EXPECT_NEAR(mark->global_position().y, 70, 1e-9);
}

}  // namespace
