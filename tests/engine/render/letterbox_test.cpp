/*
 * Checks how a 1080 by 1920 design space is scaled and centred in windows of various shapes. Each
 * case compares the scale and offset, sends points to the window and back, and measures the bars
 * around the viewport.
 */
#include <gtest/gtest.h>

#include "engine/core/view.h"

namespace eng {
namespace {

TEST(Letterbox, MapsDesignSpaceIntoWindowsOfAnyShape) {
  struct Case {
    Vec2 window;
    double scale;
    Vec2 offset;
  };
  // The smaller window-to-design ratio wins and the space left over is halved: 1920x1080 takes
  // 1080 / 1920 = 0.5625, draws 607.5 wide and leaves (1920 - 607.5) / 2 = 656.25 on each side.
  const Case cases[] = {
      {{540, 960}, 0.5, {0, 0}},
      {{1080, 1920}, 1.0, {0, 0}},
      {{600, 960}, 0.5, {30, 0}},           // wider: bars left and right
      {{540, 1200}, 0.5, {0, 120}},         // taller: bars above and below
      {{1920, 1080}, 0.5625, {656.25, 0}},  // a landscape monitor
      {{333, 777}, 333.0 / 1080, {0, (777 - 1920 * 333.0 / 1080) / 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.window.x << "x" << c.window.y);
    Letterbox lb{{1080, 1920}, c.window};
    EXPECT_NEAR(lb.scale(), c.scale, 1e-12);
    EXPECT_NEAR(lb.offset().x, c.offset.x, 1e-9);
    EXPECT_NEAR(lb.offset().y, c.offset.y, 1e-9);
    for (Vec2 p : {Vec2{0, 0}, Vec2{1080, 1920}, Vec2{540, 960}, Vec2{12.5, 1777}}) {
      Vec2 back = lb.to_design(lb.to_window(p));
      EXPECT_NEAR(back.x, p.x, 1e-9);
      EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    // The design area is centred and fits the window.
    Rect2 vp = lb.viewport();
    EXPECT_LE(vp.end().x, c.window.x + 1e-9);
    EXPECT_LE(vp.end().y, c.window.y + 1e-9);
    EXPECT_NEAR(vp.position.x, c.window.x - vp.end().x, 1e-9);
    EXPECT_NEAR(vp.position.y, c.window.y - vp.end().y, 1e-9);
  }
}

}  // namespace
}  // namespace eng
