/*
 * Checks the 2D shape code at two levels: Shape2D's own overlap and bounding box calls, and the
 * geom functions that work on outlines already placed in the world. Most tests walk a table of
 * named rows, and the row's name is printed when a check fails. The geom tests first turn a shape
 * and a transform into a geom::Convex through placed(), then ask for distance, cast, ray or sweep
 * results. The last test compares two ways of placing a shape bit by bit instead of within a
 * tolerance. Lengths are in pixels and y grows downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "engine/physics/geometry.h"
#include "engine/physics/shape_2d.h"

using namespace eng;

namespace {

// Takes the angle in degrees so that table rows stay readable, and converts it for
// Transform2D::make. The scale may be negative, which mirrors the shape, or zero, which leaves
// nothing of it to touch.
Transform2D at(Vec2 p, double rot_deg = 0.0, Vec2 scale = {1, 1}) { return Transform2D::make(p, deg_to_rad(rot_deg), scale); }

// One row: two placed shapes and whether they overlap. Shapes that merely touch count as
// overlapping, so a row with contact at exactly the limit expects true.
struct OverlapCase {
  std::string what;
  Shape2D a;
  Transform2D ta;
  Shape2D b;
  Transform2D tb;
  bool overlap;
};

// The right angle sits on the local origin, not the centroid, so a position given to at() places
// that corner. The long side runs along x + y = 20.
const Shape2D kTriangle = ConvexPolygonShape2D{{{0, 0}, {20, 0}, {0, 20}}};

// Every pair of kinds, placed so that bounding boxes alone would often say otherwise.
std::vector<OverlapCase> overlap_cases() {
  // Circles take a radius, while rectangles take their full width and height: sq20 reaches 10 px
  // from its centre, c10 does too.
  const Shape2D c10 = CircleShape2D{10}, c5 = CircleShape2D{5};
  const Shape2D sq20 = RectangleShape2D{{20, 20}};
  // The height of 30 includes both round ends: 30 - 2 * 5 leaves 20 px of straight side.
  const Shape2D cap = CapsuleShape2D{5, 30};  // straight part from y = -10 to 10
  const Shape2D seg = SegmentShape2D{{0, 0}, {100, 0}};
  // Many rows come in pairs just on either side of contact. Half the diagonal of sq20 is 14.1421,
  // so two turned squares meet at 28.2843: 28.2842 overlaps and 28.29 does not. A circle of radius
  // 5 at (13, 13) is 4.24 from the corner (10, 10) and touches it, but at (14, 14) it is 5.66 away
  // although the boxes still overlap. The capsule's lower end is centred on (0, 10): (7, 14) is
  // 8.06 away, within 5 + 5, and (8, 17) is 10.63 away, beyond it.
  return {
      {"circles apart", c10, at({0, 0}), c10, at({20.001, 0}), false},
      {"circles touching", c10, at({0, 0}), c10, at({20, 0}), true},
      {"circle inside circle", c5, at({1, 1}), CircleShape2D{20}, at({0, 0}), true},
      {"rects sharing an edge", sq20, at({0, 0}), sq20, at({20, 0}), true},
      {"rects a hair apart", sq20, at({0, 0}), sq20, at({20.001, 0}), false},
      {"rects touching at corners", sq20, at({0, 0}), sq20, at({20, 20}), true},
      {"rect inside rect", RectangleShape2D{{10, 10}}, at({5, -5}), RectangleShape2D{{100, 100}}, at({0, 0}), true},
      // The 45 degree square reaches 14.142 along x.
      {"rotated rect short of rect", sq20, at({0, 0}, 45), sq20, at({24.2, 0}), false},
      {"rotated rect into rect", sq20, at({0, 0}, 45), sq20, at({24.1, 0}), true},
      {"rotated rects corner to corner", sq20, at({0, 0}, 45), sq20, at({28.2842, 0}, 45), true},
      {"rotated rects past corners", sq20, at({0, 0}, 45), sq20, at({28.29, 0}, 45), false},
      {"circle on rect corner", c5, at({13, 13}), sq20, at({0, 0}), true},
      {"circle beside rect corner", c5, at({14, 14}), sq20, at({0, 0}), false},
      {"circle touching rect side", c5, at({15, 0}), sq20, at({0, 0}), true},
      {"capsule end touching circle", cap, at({0, 0}), c5, at({0, 20}), true},
      {"capsule end short of circle", cap, at({0, 0}), c5, at({0, 20.01}), false},
      {"capsule round end overlapping", cap, at({0, 0}), c5, at({7, 14}), true},
      {"capsule round end missing", cap, at({0, 0}), c5, at({8, 17}), false},
      {"capsule side touching rect", cap, at({0, 0}), RectangleShape2D{{10, 10}}, at({10, 0}), true},
      {"capsule side short of rect", cap, at({0, 0}), RectangleShape2D{{10, 10}}, at({10.01, 0}), false},
      {"capsule lying down", cap, at({0, 0}, 90), c5, at({19.9, 0}), true},
      {"capsules crossing", cap, at({0, 0}), cap, at({0, 0}, 90), true},
      {"segment touching circle", seg, at({0, 0}), c5, at({50, 5}), true},
      {"segment under circle", seg, at({0, 0}), c5, at({50, 5.01}), false},
      {"segment end touching circle", seg, at({0, 0}), c5, at({105, 0}), true},
      {"segments crossing", SegmentShape2D{{0, 0}, {10, 10}}, at({0, 0}), SegmentShape2D{{0, 10}, {10, 0}}, at({0, 0}), true},
      {"segments in line, apart", SegmentShape2D{{0, 0}, {10, 0}}, at({0, 0}), SegmentShape2D{{11, 0}, {20, 0}}, at({0, 0}), false},
      {"segments in line, overlapping", SegmentShape2D{{0, 0}, {10, 0}}, at({0, 0}), SegmentShape2D{{5, 0}, {20, 0}}, at({0, 0}), true},
      {"segment through rect", seg, at({-50, 0}), sq20, at({0, 0}), true},
      {"segment inside rect", SegmentShape2D{{-1, 0}, {1, 0}}, at({0, 0}), sq20, at({0, 0}), true},
      // Hypotenuse x + y = 20 lies 2.83 from (12, 12).
      {"triangle near circle", kTriangle, at({0, 0}), CircleShape2D{3}, at({12, 12}), true},
      {"triangle missing circle", kTriangle, at({0, 0}), CircleShape2D{2}, at({12, 12}), false},
      {"triangle listed backwards", ConvexPolygonShape2D{{{0, 20}, {20, 0}, {0, 0}, {5, 5}}}, at({0, 0}), CircleShape2D{2}, at({12, 12}), false},
      {"triangle around rect", kTriangle, at({0, 0}), RectangleShape2D{{2, 2}}, at({3, 3}), true},
      {"mirrored triangle", kTriangle, at({0, 0}, 0, {-1, 1}), CircleShape2D{1}, at({-5, 5}), true},
      {"mirrored triangle, old side", kTriangle, at({0, 0}, 0, {-1, 1}), CircleShape2D{1}, at({5, 5}), false},
      {"scaled circle touching", c10, at({0, 0}, 0, {2, 2}), c10, at({30, 0}), true},
      // Scaled (2, 1) the circle is an ellipse 20 wide and 10 tall.
      {"ellipse over circle", c10, at({0, 0}, 0, {2, 1}), c5, at({0, 16}), false},
      {"ellipse beside circle", c10, at({0, 0}, 0, {2, 1}), c5, at({24, 0}), true},
      {"stretched rect reaching", RectangleShape2D{{10, 10}}, at({0, 0}, 0, {3, 1}), CircleShape2D{1}, at({15.5, 0}), true},
      {"stretched rect short", RectangleShape2D{{10, 10}}, at({0, 0}, 0, {3, 1}), CircleShape2D{1}, at({16.5, 0}), false},
      {"zero scale touches nothing", c10, at({0, 0}, 0, {0, 0}), c10, at({0, 0}), false},
  };
}

TEST(ShapeOverlap, EveryPairOfKinds) {
  for (const OverlapCase& c : overlap_cases()) {
    EXPECT_EQ(Shape2D::overlaps(c.a, c.ta, c.b, c.tb), c.overlap) << c.what;
    // Overlap must not depend on the argument order, so each row is asked both ways and the table
    // needs to list a pair of kinds just once.
    EXPECT_EQ(Shape2D::overlaps(c.b, c.tb, c.a, c.ta), c.overlap) << c.what << " (swapped)";
  }
}

TEST(ShapeOverlap, BoundingBoxesFollowTransform) {
  struct Case {
    std::string what;
    Shape2D shape;
    Transform2D t;
    // Position of the smallest corner, then size, not two corners. The segment row ends at (1, 1)
    // and (11, -3) once moved, which gives position (1, -3) and size (10, 4).
    Rect2 box;
  };
  // Half the diagonal of a 20 px square, about 14.142: how far it reaches along each axis when
  // turned by 45 degrees.
  const double h = 10.0 * std::sqrt(2.0);
  std::vector<Case> cases = {
      {"circle", CircleShape2D{10}, at({5, 5}), {-5, -5, 20, 20}},
      {"scaled circle", CircleShape2D{10}, at({0, 0}, 0, {3, 3}), {-30, -30, 60, 60}},
      {"rect", RectangleShape2D{{20, 10}}, at({0, 0}), {-10, -5, 20, 10}},
      {"rotated square", RectangleShape2D{{20, 20}}, at({0, 0}, 45), {-h, -h, 2 * h, 2 * h}},
      {"capsule", CapsuleShape2D{5, 30}, at({0, 0}), {-5, -15, 10, 30}},
      {"capsule on its side", CapsuleShape2D{5, 30}, at({0, 0}, 90), {-15, -5, 30, 10}},
      {"segment", SegmentShape2D{{0, 0}, {10, -4}}, at({1, 1}), {1, -3, 10, 4}},
  };
  for (const Case& c : cases) {
    // Compared within 1e-9 because turned shapes go through a sine and cosine that are not exact.
    Rect2 r = c.shape.get_rect(c.t);
    EXPECT_NEAR(r.position.x, c.box.position.x, 1e-9) << c.what;
    EXPECT_NEAR(r.position.y, c.box.position.y, 1e-9) << c.what;
    EXPECT_NEAR(r.size.x, c.box.size.x, 1e-9) << c.what;
    EXPECT_NEAR(r.size.y, c.box.size.y, 1e-9) << c.what;
  }
  // The ellipse outline stays within 0.3 % of the true ellipse.
  Rect2 e = Shape2D(CircleShape2D{10}).get_rect(at({0, 0}, 0, {2, 1}));
  // The true ellipse is 2 * 10 * 2 = 40 wide and 20 tall; 0.3 % of these gives the tolerances 0.12
  // and 0.06.
  EXPECT_NEAR(e.size.x, 40.0, 0.12);
  EXPECT_NEAR(e.size.y, 20.0, 0.06);
}

// Wraps the out parameter of place() so that a placed outline can be written inside an expression.
// The result is already in world coordinates, so the geom calls need no transform.
geom::Convex placed(const Shape2D& s, Transform2D t) {
  geom::Convex c;
  s.place(t, c);
  return c;
}

TEST(ShapeGeometry, SeparationGivesDistanceNormalAndNearestPoints) {
  // Apart: circle right of a square.
  geom::Convex sq = placed(RectangleShape2D{{20, 20}}, at({0, 0}));
  geom::Convex c = placed(CircleShape2D{5}, at({30, 3}));
  // The second argument shifts the first shape without placing it again. The centre at x = 30 is
  // 20 px from the square's side at x = 10, less the radius 5 gives 15. The normal points from the
  // first shape to the second, here left, and point_b lies on the second shape level with the
  // centre, at (10, 3).
  geom::Separation s = geom::separation(c, {}, sq);
  EXPECT_NEAR(s.distance, 15.0, 1e-9);
  EXPECT_NEAR(s.normal.x, -1.0, 1e-9);
  EXPECT_NEAR(s.normal.y, 0.0, 1e-9);
  EXPECT_NEAR(s.point_b.x, 10.0, 1e-9);
  EXPECT_NEAR(s.point_b.y, 3.0, 1e-9);
  // The same circle moved 12 px left through the offset sinks 3 px into the side.
  s = geom::separation(c, {-18, 0}, sq);
  // The offset of -18 puts the centre at x = 12, still outside the square and 2 px from its side:
  // 2 - 5 = -3. A negative distance is the depth of penetration, and the normal keeps its
  // direction.
  EXPECT_NEAR(s.distance, -3.0, 1e-9);
  EXPECT_NEAR(s.normal.x, -1.0, 1e-9);
  // Centre inside the square: the shallowest way out wins (up, 2 px to the edge + 5).
  s = geom::separation(placed(CircleShape2D{5}, at({1, -8})), {}, sq);
  // The centre at y = -8 is 2 px below the top edge at y = -10, so leaving that way takes 2 + 5 =
  // 7 px. The right side would take 9 + 5 = 14.
  EXPECT_NEAR(s.distance, -7.0, 1e-9);
  EXPECT_NEAR(s.normal.y, 1.0, 1e-9);  // from the circle towards the square's body
}

TEST(ShapeGeometry, CastStopsAtMarginAndIgnoresMotionAway) {
  geom::Convex wall = placed(SegmentShape2D{{-100, 0}, {100, 0}}, at({0, 100}));
  geom::Convex ball = placed(CircleShape2D{10}, at({0, 0}));
  // 200 px down in one motion: contact when the ball's edge is 0.5 px above the wall.
  auto hit = geom::cast(ball, {}, {0, 200}, wall, 0.5);
  ASSERT_TRUE(hit.has_value());
  // The wall is at y = 100, so the centre may travel 100 - 10 - 0.5 = 89.5 px, which is t =
  // 0.4475. The tolerance is looser than for separation, as the cast only has to come within a
  // thousandth of a pixel.
  EXPECT_NEAR(hit->t * 200.0, 89.5, 1e-3);
  EXPECT_NEAR(hit->sep.normal.y, 1.0, 1e-9);
  // Oblique onto a round end: converges onto the rim.
  geom::Convex post = placed(CircleShape2D{10}, at({30, 100}));
  hit = geom::cast(ball, {}, {30, 100}, post, 0.0);
  ASSERT_TRUE(hit.has_value());
  // The ball starts at the origin, so its centre at contact is the motion times t. With no margin
  // the centres must then be the two radii, 20 px, apart.
  Vec2 centre = Vec2{30, 100} * hit->t;
  EXPECT_NEAR(centre.distance_to({30, 100}), 20.0, 1e-3);
  // Three motions that must not report a hit: straight away from the wall, along it at a constant
  // gap of 90 px, and 50 px towards it where contact needs 89.5.
  EXPECT_FALSE(geom::cast(ball, {}, {0, -200}, wall, 0.5).has_value());
  EXPECT_FALSE(geom::cast(ball, {}, {200, 0}, wall, 0.5).has_value()) << "parallel to the wall";
  EXPECT_FALSE(geom::cast(ball, {}, {0, 50}, wall, 0.5).has_value()) << "stops short";
}

TEST(ShapeGeometry, RayEntersEachKindOnItsNearSide) {
  struct Case {
    std::string what;
    Shape2D shape;
    Transform2D t;
    Vec2 point;
    // Unit normal of the side that was hit, pointing back against the ray. A segment has no
    // inside, so its normal faces the side the ray came from.
    Vec2 normal;
  };
  // Rays from (-100, 0) to (100, 0).
  const double s2 = std::sqrt(0.5);
  // The triangle is moved up by 10 so that the ray meets the middle of its upright side, which
  // runs from y = -10 to 10 at x = 0, and not a corner.
  std::vector<Case> cases = {
      {"circle", CircleShape2D{10}, at({0, 0}), {-10, 0}, {-1, 0}},
      {"rect", RectangleShape2D{{20, 40}}, at({0, 0}), {-10, 0}, {-1, 0}},
      {"rotated rect", RectangleShape2D{{20, 20}}, at({0, 0}, 45), {-10 * std::sqrt(2.0), 0}, {-s2, 0}},
      {"capsule side", CapsuleShape2D{5, 30}, at({0, 0}), {-5, 0}, {-1, 0}},
      {"capsule end", CapsuleShape2D{5, 30}, at({0, 0}, 90), {-15, 0}, {-1, 0}},
      {"segment", SegmentShape2D{{0, -10}, {0, 10}}, at({20, 0}), {20, 0}, {-1, 0}},
      {"triangle", kTriangle, at({0, -10}), {0, 0}, {-1, 0}},
  };
  for (const Case& c : cases) {
    auto hit = geom::ray(placed(c.shape, c.t), {-100, 0}, {100, 0});
    ASSERT_TRUE(hit.has_value()) << c.what;
    EXPECT_NEAR(hit->point.x, c.point.x, 1e-9) << c.what;
    EXPECT_NEAR(hit->point.y, c.point.y, 1e-9) << c.what;
    // This ray meets the turned square exactly on its left corner, where two sides join. The
    // normal of either side is a right answer, so the sign of y is left open.
    if (c.what == "rotated rect") {
      EXPECT_NEAR(hit->normal.x, -s2, 1e-9) << c.what;
      EXPECT_NEAR(std::abs(hit->normal.y), s2, 1e-9) << c.what;
    } else {
      EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-9) << c.what;
      EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-9) << c.what;
    }
  }
  geom::Convex circle = placed(CircleShape2D{10}, at({0, 0}));
  EXPECT_FALSE(geom::ray(circle, {-100, 0}, {-20, 0})) << "stops short";
  EXPECT_FALSE(geom::ray(circle, {-100, 11}, {100, 11})) << "passes by";
  EXPECT_FALSE(geom::ray(circle, {0, 0}, {100, 0})) << "starts inside";
  // A ray that starts inside gives no hit unless the last argument asks for it. Then the hit is at
  // t = 0 exactly, with a zero normal because no side was crossed.
  auto inside = geom::ray(circle, {0, 0}, {100, 0}, true);
  ASSERT_TRUE(inside.has_value());
  EXPECT_EQ(inside->t, 0.0);
  EXPECT_EQ(inside->normal, Vec2{});
}

TEST(ShapeGeometry, SweepCoversThePathBetweenPlacements) {
  geom::Convex a = placed(CircleShape2D{5}, at({0, 0}));
  geom::Convex b = placed(CircleShape2D{5}, at({40, 0}));
  geom::Convex swept;
  // The circles cover x from -5 to 5 and from 35 to 45, so neither reaches the thin rect at 19 to
  // 21, but the swept outline between them does. It must not grow sideways either: it ends at y =
  // 5, and the rect centred at y = 26 begins at y = 6.
  geom::sweep(a, b, swept);
  geom::Convex thin = placed(RectangleShape2D{{2, 40}}, at({20, 0}));
  EXPECT_FALSE(geom::overlap(a, thin));
  EXPECT_FALSE(geom::overlap(b, thin));
  EXPECT_TRUE(geom::overlap(swept, thin));
  EXPECT_FALSE(geom::overlap(swept, placed(RectangleShape2D{{2, 40}}, at({20, 26}))));
}

}  // namespace

namespace {

// Compares memory and not values, since 0.0 == -0.0 is true although the bits differ.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A placement made by adding the origin to the offsets must be the one place() makes, to
// the last bit (a sign of zero included): moving shapes are placed that way.
void expect_same_placement(const geom::Convex& want, const geom::Convex& got, const std::string& what) {
  // Stops here on a different count, because the loop below indexes both lists with the same i.
  ASSERT_EQ(want.pts.size(), got.pts.size()) << what;
  for (size_t i = 0; i < want.pts.size(); ++i) {
    EXPECT_TRUE(same_bits(want.pts[i].x, got.pts[i].x) && same_bits(want.pts[i].y, got.pts[i].y))
        << what << ": point " << i << " (" << want.pts[i].x << ", " << want.pts[i].y << ") vs (" << got.pts[i].x
        << ", " << got.pts[i].y << ")";
  }
  EXPECT_TRUE(same_bits(want.radius, got.radius)) << what;
  EXPECT_EQ(want.is_box, got.is_box) << what;
  EXPECT_TRUE(same_bits(want.box.lo.x, got.box.lo.x) && same_bits(want.box.hi.y, got.box.hi.y)) << what;
}

}  // namespace

TEST(ShapePlacement, OffsetsPlusOriginAreThePlacementBitForBit) {
  // Sizes such as 7.3 have no exact binary form, so a different order of arithmetic would show in
  // the last bits. The round capsule has 10 - 2 * 5 = 0 px of straight side, and the triangle
  // holds a -0.0.
  const std::vector<std::pair<std::string, Shape2D>> shapes = {
      {"circle", CircleShape2D{7.3}},
      {"rectangle", RectangleShape2D{{13.1, 5.7}}},
      {"capsule", CapsuleShape2D{3.3, 21.9}},
      {"round capsule", CapsuleShape2D{5, 10}},
      {"segment", SegmentShape2D{{-3.1, 0.7}, {9.9, -4.4}}},
      {"triangle", ConvexPolygonShape2D{{{0.1, 0}, {20.3, -0.0}, {0, 19.7}}}},
  };
  // Where the local x and y axes end up in the world: rotation and scale without the origin.
  struct Basis {
    std::string what;
    Vec2 x, y;
  };
  const std::vector<Basis> bases = {
      {"identity", {1, 0}, {0, 1}},
      {"negative zeros", {1, -0.0}, {-0.0, 1}},
      {"turned", Vec2{std::cos(0.7), std::sin(0.7)}, Vec2{-std::sin(0.7), std::cos(0.7)}},
      {"turned and scaled", Vec2{std::cos(2.1), std::sin(2.1)} * 1.7, Vec2{-std::sin(2.1), std::cos(2.1)} * 1.7},
      {"mirrored", {-1, 0}, {0, 1}},
      {"squashed (circles become polygons)", {2.5, 0}, {0, 0.4}},
  };
  // Picks origins that strain the addition: both signs of zero, where -0.0 + -0.0 stays negative
  // but 0.0 + -0.0 does not, and a very large number next to a tiny one.
  const std::vector<Vec2> origins = {{0, 0}, {-0.0, -0.0}, {0.1, -0.0}, {1234.567, -89.0123}, {-1e7 / 3, 2e-9}};
  for (const auto& [shape_name, shape] : shapes) {
    for (const Basis& b : bases) {
      geom::Convex offsets;
      const bool usable = shape.place_offsets(b.x, b.y, offsets);
      const std::string what = shape_name + ", " + b.what;
      // The expectation is chosen by words in the row names, so renaming a capsule or the squashed
      // basis changes what is tested. Refusal is required here: a caller must then use place() for
      // each new origin.
      if (shape_name.find("capsule") != std::string::npos && b.what.find("squashed") != std::string::npos) {
        EXPECT_FALSE(usable) << what << ": its outline is a hull of placed points";
        continue;
      }
      ASSERT_TRUE(usable) << what;
      for (Vec2 o : origins) {
        geom::Convex want;
        shape.place({b.x, b.y, o}, want);
        // A fresh copy for each origin, so that one origin is not added on top of another.
        geom::Convex got = offsets;
        for (Vec2& p : got.pts) p = p + o;
        // The box was worked out for the unmoved offsets and must be renewed after the points
        // move, or the box comparison would fail.
        got.update_box();
        expect_same_placement(want, got, what + " at (" + std::to_string(o.x) + ", " + std::to_string(o.y) + ")");
      }
    }
  }
  geom::Convex flat;
  // The x axis has length zero here, so place_offsets must answer false.
  EXPECT_FALSE(Shape2D(CircleShape2D{4}).place_offsets({0, 0}, {0, 1}, flat)) << "a flattened shape is empty";
}
