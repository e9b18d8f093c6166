/*
 * Checks where containers place their children and which draw commands some widgets emit. The
 * container tests build a small tree of controls with known minimum sizes, run lay_out_controls
 * and compare the rectangles with figures worked out by hand. The drawing tests fill a Canvas,
 * through TreeDrawer or by calling the drawing code directly, and read its commands back in order.
 * Sizes are set before layout or drawing, because the expected numbers derive from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/tree_drawer.h"
#include "engine/ui/widgets.h"
#include "ui_fixture.h"

namespace eng::test {
namespace {

// The parent owns the new control; the returned pointer is only for looking at it afterwards.
Control* sized(Node* parent, const std::string& name, Vec2 min) {
  auto* c = parent->make_child<Control>(name);
  c->set_custom_minimum_size(min);
  return c;
}

// expect holds one rectangle per child, in child order and relative to the grid. A width of 0
// leaves the columns at their minimum.
struct GridCase {
  int columns;
  int children;
  double width;  // of the grid
  std::vector<Rect2> expect;
};

class Grid : public ::testing::TestWithParam<GridCase> {};

// Children of 100 x 40, except the second, which is 140 x 60; separations 10 and 6.
TEST_P(Grid, PlacesChildrenInRowsAndColumns) {
  const GridCase& k = GetParam();
  Node root;
  auto* g = root.make_child<GridContainer>("G", k.columns);
  g->h_separation = 10;
  g->v_separation = 6;
  for (int i = 0; i < k.children; ++i) sized(g, "C" + std::to_string(i), i == 1 ? Vec2{140, 60} : Vec2{100, 40});
  g->set_size({k.width, 0});
  lay_out_controls(&root);
  // Must stop on a mismatch, since the loop below indexes expect by child.
  ASSERT_EQ(g->child_count(), static_cast<int>(k.expect.size()));
  for (int i = 0; i < g->child_count(); ++i) {
    EXPECT_EQ(static_cast<Control*>(g->child(i))->rect(), k.expect[static_cast<size_t>(i)])
        << k.columns << " columns, child " << i;
  }
}

// With two columns the second starts at 100 + 10 = 110 and the second row at 60 + 6 = 66. The
// spare width at 290 is 290 - (100 + 10 + 140) = 40. A single column is as wide as its widest
// child, 140, and the second child starts at 40 + 6 = 46.
INSTANTIATE_TEST_SUITE_P(
    Layout, Grid,
    ::testing::Values(
        // Two columns at their minimum: 100 and 140 wide, rows 60 and 40 tall.
        GridCase{2, 4, 0, {{0, 0, 100, 60}, {110, 0, 140, 60}, {0, 66, 100, 40}, {110, 66, 140, 40}}},
        // 40 px to spare: 20 more for each column.
        GridCase{2, 3, 290, {{0, 0, 120, 60}, {130, 0, 160, 60}, {0, 66, 120, 40}}},
        // Fewer children than columns: no room kept for the missing ones.
        GridCase{3, 2, 0, {{0, 0, 100, 60}, {110, 0, 140, 60}}},
        GridCase{1, 2, 0, {{0, 0, 140, 40}, {0, 46, 140, 60}}}));

TEST(Layout, MarginAndPanelContainersInsetTheirChild) {
  Node root;
  auto* m = root.make_child<MarginContainer>("M", 10.0);
  m->margin_left = 30;
  Control* inner = sized(m, "Inner", {50, 20});
  // The left margin is 30 and the other three stay 10: 50 + 30 + 10 = 90 wide, 20 + 10 + 10 = 40
  // tall. At 300 x 200 the same margins leave the child 260 x 180.
  EXPECT_EQ(m->get_minimum_size(), Vec2(90, 40));
  m->set_size({300, 200});
  lay_out_controls(&root);
  EXPECT_EQ(inner->rect(), Rect2(30, 10, 260, 180));

  auto* p = root.make_child<PanelContainer>("P");
  Control* body = sized(p, "Body", {50, 20});
  // The expected values come from the theme's own box, so a restyled panel does not break the
  // test.
  const StyleBox& box = p->theme_stylebox("panel");
  EXPECT_EQ(p->get_minimum_size(), Vec2(50, 20) + box.content_size());
  p->set_size({400, 300});
  lay_out_controls(&root);
  EXPECT_EQ(body->rect(), box.content_rect({{0, 0}, {400, 300}}));
}

TEST(Layout, AScrollViewClipsItsContentAndNothingElse) {
  UiWorld w;
  auto* scroll = w.layer->make_child<ScrollContainer>("Scroll");
  scroll->set_rect({{0, 100}, {400, 300}});
  auto* list = scroll->make_child<VBoxContainer>("List");
  // Six items of 100 px overflow the 300 px view. The third gets a higher z, so it is drawn out of
  // tree order and must still be clipped.
  for (int i = 0; i < 6; ++i) sized(list, "I" + std::to_string(i), {100, 100})->set_z_index(i == 2 ? 5 : 0);
  auto* after = w.layer->make_child<ColorRect>("After");
  after->set_rect({{0, 500}, {10, 10}});
  w.frame();
  w.frame();
  scroll->set_scroll({0, 150});
  EXPECT_DOUBLE_EQ(list->position().y, -150.0);

  struct Probe : Control {
    using Control::Control;
    void _draw(Canvas& c) override { c.draw_rect({{0, 0}, size()}, colors::green); }
  };
  // Each item draws; record where the clip pushes and pops fall.
  for (int i = 0; i < list->child_count(); ++i) {
    auto* p = static_cast<Control*>(list->child(i))->make_child<Probe>("P");
    p->set_size({10, 10});
  }
  Canvas c;
  TreeDrawer d;
  d.draw(w.tree, c);
  int depth = 0, max_depth = 0, clipped_rects = 0, unclipped_rects = 0;
  for (const DrawCommand& cmd : c.commands()) {
    if (cmd.op == DrawOp::clip_push) {
      ++depth;
      // Checked at every push: the clip rectangle is local to the view, and the transform carries
      // the view's offset of 100.
      EXPECT_EQ(cmd.rect, Rect2(0, 0, 400, 300));
      EXPECT_EQ(cmd.xform.origin, Vec2(0, 100)) << "in the scroll view's own space";
    } else if (cmd.op == DrawOp::clip_pop) {
      --depth;
    } else if (cmd.op == DrawOp::rect) {
      (depth > 0 ? clipped_rects : unclipped_rects) += 1;
    }
    max_depth = std::max(max_depth, depth);
  }
  EXPECT_EQ(depth, 0) << "every push popped";
  EXPECT_EQ(max_depth, 1);
  EXPECT_EQ(clipped_rects, 6) << "every item, the one with a higher z too";
  EXPECT_EQ(unclipped_rects, 2) << "the scroll bar beside the content, and the rectangle after the view";
}

TEST(Widgets, TheRingFillsClockwiseFromTheTop) {
  struct Case {
    double value;
    double span;  // of the filled arc, 0 for none
  };
  // Values outside 0 to 1 are clamped: 1.7 gives a full circle and -1 gives none.
  for (Case k : {Case{0.0, 0.0}, Case{0.25, kTau / 4}, Case{1.0, kTau}, Case{1.7, kTau}, Case{-1, 0.0}}) {
    ProgressRing ring("Hold");
    ring.set_size({120, 100});
    ring.thickness = 10;
    ring.set_value(k.value);
    Canvas c;
    ring._draw(c);
    ASSERT_GE(c.size(), 1u);
    EXPECT_EQ(c.commands()[0].op, DrawOp::circle_outline);
    // Half the shorter side less half the stroke: 100 / 2 - 10 / 2 = 45, so the stroke's outer
    // edge touches the bounds.
    EXPECT_DOUBLE_EQ(c.commands()[0].radius, 45.0) << "as large as fits";
    EXPECT_EQ(c.commands()[0].a, Vec2(60, 50));
    if (k.span == 0) {
      EXPECT_EQ(c.size(), 1u) << k.value;
      continue;
    }
    ASSERT_EQ(c.size(), 2u);
    const DrawCommand& arc = c.commands()[1];
    EXPECT_EQ(arc.op, DrawOp::arc);
    // Y grows downwards, so -kPi / 2 points to the top and growing angles run clockwise.
    EXPECT_DOUBLE_EQ(arc.start_angle, -kPi / 2);
    EXPECT_NEAR(arc.end_angle - arc.start_angle, k.span, 1e-9) << k.value;
  }
}

TEST(Widgets, ANinePatchKeepsItsCornersAndStretchesTheRest) {
  Canvas c;
  // Borders in the order left, top, right, bottom.
  const double m[4] = {10, 20, 30, 40};
  Texture tex{7, 100, 100};
  draw_nine_patch(c, tex, {0, 0, 300, 200}, m);
  ASSERT_EQ(c.size(), 9u);
  // Corners keep their size; the centre takes what is left.
  EXPECT_EQ(c.commands()[0].rect, Rect2(0, 0, 10, 20));
  EXPECT_EQ(c.commands()[0].src, Rect2(0, 0, 10, 20));
  EXPECT_EQ(c.commands()[8].rect, Rect2(270, 160, 30, 40));
  EXPECT_EQ(c.commands()[8].src, Rect2(70, 60, 30, 40));
  // Patches come row by row, so 4 is the centre and 8 the bottom right corner. The centre is 300 -
  // 10 - 30 = 260 by 200 - 20 - 40 = 140, taken from 60 x 40 of the texture.
  EXPECT_EQ(c.commands()[4].rect, Rect2(10, 20, 260, 140));
  EXPECT_EQ(c.commands()[4].src, Rect2(10, 20, 60, 40));

  // Smaller than its borders: they shrink to fit, nothing turns inside out.
  Canvas small;
  // The borders need 40 x 60 and the target has only 20 x 30.
  draw_nine_patch(small, tex, {0, 0, 20, 30}, m);
  for (const DrawCommand& cmd : small.commands()) {
    EXPECT_GE(cmd.rect.size.x, 0);
    EXPECT_GE(cmd.rect.size.y, 0);
    EXPECT_LE(cmd.rect.end().x, 20 + 1e-9);
    EXPECT_LE(cmd.rect.end().y, 30 + 1e-9);
  }
}

}  // namespace
}  // namespace eng::test
