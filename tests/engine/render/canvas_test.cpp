/*
 * Checks what a Canvas records, without drawing anything: the draw calls become a list of commands
 * that carry the transform and colours in force at that moment. Points and strings are read back
 * through the canvas that holds them. The other tests cover calls that must leave no command
 * behind, and text measuring, which needs a font.
 */
#include "engine/render/canvas.h"

#include <gtest/gtest.h>

#include "engine/render/fonts.h"

namespace eng {
namespace {

TEST(Canvas, RecordsCommandsUnderTheCurrentTransformAndModulate) {
  Canvas c;
  Transform2D t = Transform2D::make({10, 20}, 0.5, {2, 2});
  c.set_transform(t);
  c.set_modulate(Color{1, 0.5f, 1, 0.5f});
  c.draw_rect({0, 0, 10, 10}, colors::white);
  const Vec2 pts[] = {{0, 0}, {5, 5}, {10, 0}};
  c.draw_polyline(pts, colors::red, 3, true);
  // Resets the transform alone; the modulate stays in force for the text below.
  c.set_transform({});
  c.draw_text({1, 2}, "金币", 30, colors::yellow, HAlign::center, VAlign::bottom);

  ASSERT_EQ(c.size(), 3u);
  const DrawCommand& r = c.commands()[0];
  EXPECT_EQ(r.op, DrawOp::rect);
  EXPECT_EQ(r.xform.origin, t.origin);
  EXPECT_EQ(r.xform.x, t.x);
  EXPECT_EQ(r.color, (Color{1, 0.5f, 1, 0.5f}));

  const DrawCommand& p = c.commands()[1];
  EXPECT_EQ(p.op, DrawOp::polyline);
  EXPECT_TRUE(p.closed);
  EXPECT_DOUBLE_EQ(p.width, 3);
  ASSERT_EQ(c.points(p).size(), 3u);
  EXPECT_EQ(c.points(p)[1], Vec2(5, 5));
  // Shape colours are multiplied by the modulate at once: red (1, 0, 0, 1) times (1, 0.5, 1, 0.5)
  // gives (1, 0, 0, 0.5).
  EXPECT_EQ(p.color, (Color{1, 0, 0, 0.5f}));

  // Text keeps its own colour and the modulate apart, so that fades reuse its texture.
  const DrawCommand& txt = c.commands()[2];
  EXPECT_EQ(txt.op, DrawOp::text);
  EXPECT_EQ(c.text(txt), "金币");
  EXPECT_EQ(txt.color, colors::yellow);
  EXPECT_EQ(txt.tint, (Color{1, 0.5f, 1, 0.5f}));
  EXPECT_EQ(txt.halign, HAlign::center);
  EXPECT_EQ(txt.valign, VAlign::bottom);
  EXPECT_EQ(txt.xform.origin, Vec2(0, 0));

  c.clear();
  EXPECT_TRUE(c.empty());
  // clear() also resets the transform and modulate, so the circle drawn next is plain white.
  EXPECT_EQ(c.modulate(), colors::white);
  EXPECT_EQ(c.transform().origin, Vec2(0, 0));
  c.draw_circle({0, 0}, 5, colors::white);
  EXPECT_EQ(c.commands()[0].color, colors::white);
}

TEST(Canvas, DropsWhatCannotBeDrawn) {
  Canvas c;
  const Vec2 one[] = {{0, 0}};
  const Vec2 two[] = {{0, 0}, {1, 1}};
  // A line needs two points and a polygon three; an invalid texture or a font size of zero draws
  // nothing either.
  c.draw_polyline(one, colors::white);
  c.draw_polygon(two, colors::white);
  c.draw_texture(Texture{}, {0, 0, 10, 10});
  c.draw_text({0, 0}, "", 20, colors::white);
  c.draw_text({0, 0}, "x", 0, colors::white);
  EXPECT_TRUE(c.empty());
}

TEST(Canvas, MeasuresText) {
  Fonts fonts(Fonts::kDefaultPath);
  if (!fonts.available()) GTEST_SKIP() << "font not installed";
  Canvas c;
  c.set_fonts(&fonts);
  Vec2 one = c.measure_text("金币", 40);
  Vec2 two = c.measure_text("金币\n金币金币", 40);
  EXPECT_GT(one.x, 60);
  EXPECT_LT(one.x, 100);
  EXPECT_DOUBLE_EQ(two.y, 2 * one.y);
  // The width is that of the longest line: four glyphs against two.
  EXPECT_NEAR(two.x, 2 * one.x, 2);
  EXPECT_NEAR(c.measure_text("金币", 80).x, 2 * one.x, 4);
  EXPECT_EQ(c.measure_text("", 40), Vec2(0, 0));
}

}  // namespace
}  // namespace eng
