/*
 * Checks when areas in the physics world report overlaps and what they report. Tests place areas
 * and bodies in a fresh Scene, change something, run steps with `frames`, and then either compare
 * the EventLog's lines, such as "A +B" for a begin and "A -B" for an end, or ask the areas
 * directly. Changes made between steps show up at the next step, and `take` hands over the lines
 * gathered so far, so the next check sees just what came after. Where a log is used it is declared
 * before its Scene, so it is destroyed after the nodes it watches. Work that has to happen inside
 * a step goes through a Mover's callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "physics_fixture.h"

using namespace physics_test;

namespace {

TEST(AreaEvents, OverlapBeginsOnceAndEndsOnce) {
  EventLog log;
  Scene s;
  Area2D* a = s.area("A", {0, 0});
  Area2D* b = s.area("B", {100, 0});
  log.watch(a);
  log.watch(b);
  s.frames(2);
  // Two steps with the areas 100 apart show that entering the world is no event in itself.
  EXPECT_TRUE(log.take().empty());

  b->set_position({15, 0});
  EXPECT_FALSE(a->overlaps_area(b)) << "nothing changes before the next step";
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"A +B", "B +A"}));
  EXPECT_TRUE(a->overlaps_area(b));
  EXPECT_TRUE(b->overlaps_area(a));
  s.frames(5);
  EXPECT_TRUE(log.take().empty()) << "a lasting overlap is announced once";

  // The second of these two steps must add nothing: an overlap that has ended is not reported as
  // ended again.
  b->set_position({100, 0});
  s.frames(2);
  EXPECT_EQ(log.take(), (Lines{"A -B", "B -A"}));
  EXPECT_FALSE(a->has_overlapping_areas());
}

// Moves one node during the physics step and logs when the world speaks.
class Mover : public Node {
 public:
  // Left empty, the node does nothing. The check before the call matters, because calling an empty
  // std::function throws, and a test may set this back to nullptr to stop a running mover.
  std::function<void()> on_physics;
  void _physics_process(double) override {
    if (on_physics) on_physics();
  }
};

TEST(AreaEvents, DeliveredAfterTheNodesPhysicsStepNeverInsideIt) {
  std::vector<std::string> order;
  Scene s;
  Area2D* a = s.area("A", {0, 0});
  Area2D* b = s.area("B", {100, 0});
  auto* mover = s.room->make_child<Mover>();
  auto* late = s.room->make_child<Mover>();  // runs after the mover in the same step
  mover->on_physics = [&] {
    order.push_back("mover");
    // The overlap comes about here, in the middle of the nodes' own processing. Reporting it on
    // the spot would put "entered" ahead of "late node" in the list.
    b->set_position({0, 0});
  };
  late->on_physics = [&] { order.push_back("late node"); };
  a->area_entered.connect([&](Area2D*) { order.push_back("entered"); });
  s.frames(1);
  EXPECT_EQ(order, (Lines{"mover", "late node", "entered"}));
}

TEST(AreaEvents, OrderedByIdThenOtherIdEndsBeforeBegins) {
  EventLog log;
  Scene s;
  // Entry order sets the ids: Zed 1, Yan 2, Bob 3, Abe 4 (neither names nor addresses).
  Area2D* zed = s.area("Zed", {0, 0});
  Area2D* yan = s.area("Yan", {0, 0});
  Area2D* bob = s.area("Bob", {0, 0});
  Area2D* abe = s.area("Abe", {500, 0});
  // Zed and Yan can only watch, Bob and Abe can only be seen, so there are just four possible
  // pairs and each is reported from one side.
  for (Area2D* w : {zed, yan}) w->set_monitorable(false);
  for (Area2D* o : {bob, abe}) o->set_monitoring(false);
  // Watching in the reverse of the entry order keeps the order of connection from producing the
  // expected result by accident.
  log.watch(abe);
  log.watch(bob);
  log.watch(yan);
  log.watch(zed);
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"Zed +Bob", "Yan +Bob"}));

  // Both swaps fall into one step. Ends come first across all the watchers, not watcher by
  // watcher: Yan's end of Bob precedes Zed's begin of Abe.
  bob->set_position({500, 0});
  abe->set_position({0, 0});
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"Zed -Bob", "Yan -Bob", "Zed +Abe", "Yan +Abe"}));

  // Bob begins again while Abe is already inside, so a list kept in order of arrival would read
  // Abe, Bob. The check below wants Bob, id 3, before Abe, id 4.
  bob->set_position({0, 0});
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"Zed +Bob", "Yan +Bob"}));
  std::vector<Area2D*> seen = zed->get_overlapping_areas();
  EXPECT_EQ(seen, (std::vector<Area2D*>{bob, abe})) << "overlap lists are by id";
}

// One area sees another when it is monitoring, the other is monitorable, and its mask shares a bit
// with the other's layer. Each direction is judged on its own: with layer 1 and mask 2 against
// layer 2 and mask 4, A sees B (2 & 2) but B does not see A (4 & 1).
TEST(AreaEvents, LayerMaskMonitoringAndMonitorableRules) {
  struct Case {
    std::string what;
    uint32_t a_layer, a_mask;
    bool a_monitoring, a_monitorable;
    uint32_t b_layer, b_mask;
    bool b_monitoring, b_monitorable;
    bool a_sees_b, b_sees_a;
  };
  const std::vector<Case> cases = {
      {"same layer both ways", 1, 1, true, true, 1, 1, true, true, true, true},
      {"a looks at b's layer only", 1, 2, true, true, 2, 4, true, true, true, false},
      {"masks miss both layers", 1, 4, true, true, 2, 8, true, true, false, false},
      {"a not monitoring", 1, 1, false, true, 1, 1, true, true, false, true},
      {"b not monitorable", 1, 1, true, true, 1, 1, true, false, false, true},
      {"hitbox and hurtbox", 0b10, 0, false, true, 0b100, 0b10, true, false, false, true},
      {"layer bits beyond the first", 1u << 31, 1u << 20, true, true, 1u << 20, 1u << 31, true, true, true, true},
  };
  for (const Case& c : cases) {
    EventLog log;
    Scene s;
    Area2D* a = s.area("A", {0, 0});
    Area2D* b = s.area("B", {5, 0});
    a->set_collision_layer(c.a_layer);
    a->set_collision_mask(c.a_mask);
    a->set_monitoring(c.a_monitoring);
    a->set_monitorable(c.a_monitorable);
    b->set_collision_layer(c.b_layer);
    b->set_collision_mask(c.b_mask);
    b->set_monitoring(c.b_monitoring);
    b->set_monitorable(c.b_monitorable);
    log.watch(a);
    log.watch(b);
    s.frames(1);
    // A's line goes first because A entered the scene first and events are ordered by id.
    Lines want;
    if (c.a_sees_b) want.push_back("A +B");
    if (c.b_sees_a) want.push_back("B +A");
    EXPECT_EQ(log.take(), want) << c.what;
    EXPECT_EQ(a->overlaps_area(b), c.a_sees_b) << c.what;
    EXPECT_EQ(b->overlaps_area(a), c.b_sees_a) << c.what;
  }
}

// The world settles circles and unrotated boxes on its own and hands other shapes to the
// exact routines; both must agree with the shapes, not their bounding boxes.
TEST(AreaEvents, OverlapsFollowTheShapesNotTheirBoxes) {
  // Touching counts as overlap: circles of radius 10 at distance 20 do. The near misses are chosen
  // so that the bounding boxes still meet. On the diagonal, 14.2 each way is 20.08 apart, just
  // over 20. A circle of radius 5 at (13, 13) is 4.24 from the box corner (10, 10) and hits, while
  // at (14, 14) it is 5.66 away and misses. Turned by 45 degrees, the box reaches 14.14 along x,
  // which is 3.86 from a circle centred at 18.
  struct Case {
    std::string what;
    Shape2D a;
    Vec2 pa;
    double rot_a;
    Shape2D b;
    Vec2 pb;
    bool overlap;
  };
  const Shape2D c10 = CircleShape2D{10}, c5 = CircleShape2D{5}, sq20 = RectangleShape2D{{20, 20}};
  const std::vector<Case> cases = {
      {"circles touching", c10, {0, 0}, 0, c10, {20, 0}, true},
      {"circles apart on a diagonal", c10, {0, 0}, 0, c10, {14.2, 14.2}, false},
      {"circle on a box corner", sq20, {0, 0}, 0, c5, {13, 13}, true},
      {"circle beside a box corner", sq20, {0, 0}, 0, c5, {14, 14}, false},
      {"boxes sharing an edge", sq20, {0, 0}, 0, sq20, {20, 5}, true},
      {"boxes apart", sq20, {0, 0}, 0, sq20, {20.01, 5}, false},
      {"turned box and circle", sq20, {0, 0}, 45, c5, {16, 16}, false},
      {"turned box reaching a circle", sq20, {0, 0}, 45, c5, {18, 0}, true},
      {"capsule end and box corner", CapsuleShape2D{5, 30}, {0, 0}, 0, sq20, {15, 23}, false},
  };
  for (const Case& c : cases) {
    Scene s;
    Area2D* a = s.area("A", c.pa, c.a);
    a->set_rotation_degrees(c.rot_a);
    Area2D* b = s.area("B", c.pb, c.b);
    s.frames(1);
    // Asked from both sides, since the answer must not depend on which of the two shapes is taken
    // first.
    EXPECT_EQ(a->overlaps_area(b), c.overlap) << c.what;
    EXPECT_EQ(b->overlaps_area(a), c.overlap) << c.what;
  }
}

// Layer numbers count from 1, so number 3 is bit 2 (0b100) and number 32 is the top bit, 1u << 31.
TEST(AreaEvents, LayerValuesByNumber) {
  Scene s;
  Area2D* a = s.area("A", {0, 0});
  a->set_collision_layer(0);
  a->set_collision_layer_value(3, true);
  a->set_collision_mask_value(1, false);
  a->set_collision_mask_value(32, true);
  EXPECT_EQ(a->collision_layer(), 0b100u);
  EXPECT_EQ(a->collision_mask(), 1u << 31);
  EXPECT_TRUE(a->get_collision_layer_value(3));
  // Number 33 lies past the 32 bits and must read as false. Shifting a 32-bit value by 32 would be
  // undefined behaviour.
  EXPECT_FALSE(a->get_collision_layer_value(33));
}

// The hurtbox H watches the hitbox X; every way of switching off and on again must give
// H one more begin, whether the switch happens between two steps or across them.
TEST(AreaEvents, SwitchingOffAndOnBeginsTheOverlapAgain) {
  struct Case {
    std::string what;
    std::function<void(Area2D* h, Area2D* x, bool on)> set;
    bool step_between;
  };
  const std::vector<Case> cases = {
      {"hitbox shape, same frame", [](Area2D*, Area2D* x, bool on) { shape_of(x)->set_disabled(!on); }, false},
      {"hitbox shape, across frames", [](Area2D*, Area2D* x, bool on) { shape_of(x)->set_disabled(!on); }, true},
      {"hurtbox shape, same frame", [](Area2D* h, Area2D*, bool on) { shape_of(h)->set_disabled(!on); }, false},
      {"hitbox monitorable, same frame", [](Area2D*, Area2D* x, bool on) { x->set_monitorable(on); }, false},
      {"hurtbox monitoring, same frame", [](Area2D* h, Area2D*, bool on) { h->set_monitoring(on); }, false},
      {"hurtbox monitoring, across frames", [](Area2D* h, Area2D*, bool on) { h->set_monitoring(on); }, true},
  };
  for (const Case& c : cases) {
    EventLog log;
    Scene s;
    Area2D* h = s.area("H", {0, 0});
    Area2D* x = s.area("X", {8, 0});
    // With X not monitoring, H is the only side that can report, so each expected line is about H.
    x->set_monitoring(false);
    log.watch(h);
    int entered = 0;
    h->area_entered.connect([&](Area2D*) { ++entered; });
    s.frames(2);
    ASSERT_EQ(entered, 1) << c.what;
    log.take();

    c.set(h, x, false);
    if (c.step_between) {
      s.frames(1);
      EXPECT_EQ(log.take(), (Lines{"H -X"})) << c.what;
      s.frames(1);
      EXPECT_TRUE(log.take().empty()) << c.what << ": stays ended while off";
    }
    c.set(h, x, true);
    s.frames(1);
    // Switched off and on between two steps, the pair looks unchanged when the next step compares
    // positions and flags. The world must therefore remember the interruption and report an end
    // followed by a begin. Across steps, the end was already taken from the log above, so only the
    // begin remains.
    Lines want = c.step_between ? Lines{"H +X"} : Lines{"H -X", "H +X"};
    EXPECT_EQ(log.take(), want) << c.what;
    EXPECT_EQ(entered, 2) << c.what;
    s.frames(3);
    EXPECT_TRUE(log.take().empty()) << c.what;
  }
}

// A monster's body hitbox re-armed the way its logic tick does: on each tick, and off on
// the tick that closes each second, both at the end of the frame.
TEST(AreaEvents, DeferredRearmHitsAgainAboutOncePerSecond) {
  Scene s;
  Area2D* hurt = s.area("Hurtbox", {0, 0});
  Area2D* hit = s.area("Hitbox", {5, 0});
  // The hitbox is only seen, so the one count kept is the hurtbox's.
  hit->set_monitoring(false);
  int hits = 0;
  hurt->area_entered.connect([&](Area2D*) { ++hits; });
  auto* tick = s.room->make_child<Mover>();
  int frame = 0;
  double since_rearm = 0.0;
  tick->on_physics = [&] {
    if (++frame % 12 != 0) return;  // a 0.2 s tick
    since_rearm += 0.2;
    // The sum reaches 1.0 on the fifth tick, which is not yet past the limit; the small tolerance
    // keeps rounding from tipping it over. The sixth tick makes 1.2, switches off and leaves 0.2,
    // so later switch-offs come every five ticks: 6, 11, 16 and 21.
    bool off = since_rearm > 1.0 + 1e-9;
    if (off) since_rearm -= 1.0;
    CollisionShape2D* shape = shape_of(hit);
    // Both values are captured by copy because these locals are gone when the deferred call runs.
    // Most ticks only enable a shape that is already enabled, and that must not begin the overlap
    // anew, or the count would go well past 6.
    hit->call_deferred([shape, off] { shape->set_disabled(off); });
  };
  s.frames(60 * 5);
  // Five seconds hold 25 ticks. The first contact plus the re-enabling on ticks 7, 12, 17 and 22
  // makes 5 hits, and the bounds allow one either way.
  EXPECT_GE(hits, 4);
  EXPECT_LE(hits, 6);
}

TEST(AreaEvents, FreedAreaEndsItsOverlapsWithANullOther) {
  EventLog log;
  Scene s;
  Area2D* a = s.area("A", {0, 0});
  Area2D* b = s.area("B", {5, 0});
  log.watch(a);
  log.watch(b);
  s.frames(1);
  log.take();

  b->queue_free();
  s.frames(1);  // b is still there during this step and freed at the end of the frame
  EXPECT_TRUE(log.take().empty());
  EXPECT_TRUE(a->get_overlapping_areas().empty()) << "a freed area is in no overlap list";
  s.frames(1);
  // By the time the end is delivered B no longer exists, so the handler gets null instead of a
  // dangling pointer. B itself, though watched, reports nothing.
  EXPECT_EQ(log.take(), (Lines{"A -null"}));
  s.frames(2);
  EXPECT_TRUE(log.take().empty());
}

TEST(AreaEvents, AnAncestorLeavingTakesItsAreasAlong) {
  EventLog log;
  Scene s;
  auto* monster = s.room->make_child<Node2D>("Monster");
  auto* sprite = monster->make_child<Node2D>("Sprite");
  Area2D* hurtbox = s.area("Hurtbox", {0, 0}, CircleShape2D{10}, sprite);
  Area2D* shot = s.area("Shot", {5, 0});
  log.watch(shot);
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"Shot +Hurtbox"}));
  EXPECT_EQ(s.world.object_count(), 2u);

  // Only the top node is freed; the hurtbox two levels below must leave the world with it. The
  // object count drops in the same frame, while Shot hears of the end one step later.
  monster->queue_free();
  s.frames(1);
  EXPECT_EQ(s.world.object_count(), 1u);
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"Shot -null"}));
  EXPECT_TRUE(shot->get_overlapping_areas().empty());
  (void)hurtbox;
}

TEST(AreaEvents, RemovedButLiveAreaEndsWithItsPointerAndHearsNothing) {
  EventLog log;
  Scene s;
  Area2D* a = s.area("A", {0, 0});
  Area2D* b = s.area("B", {5, 0});
  log.watch(a);
  log.watch(b);
  s.frames(1);
  log.take();

  // The returned pointer owns B from here on. Dropping it would destroy B, and the end event would
  // then carry null instead of naming B.
  std::unique_ptr<Node> kept = s.room->remove_child(b);
  EXPECT_TRUE(b->get_overlapping_areas().empty());
  EXPECT_EQ(b->physics_world(), nullptr);
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"A -B"}));

  s.room->add_child(std::move(kept));  // back, with a new id: begins again
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"A +B", "B +A"}));
}

TEST(AreaEvents, FreeingFromAHandlerIsSafe) {
  EventLog log;
  Scene s;
  Area2D* a = s.area("A", {0, 0});
  Area2D* b = s.area("B", {200, 0});
  Area2D* c = s.area("C", {200, 0});
  log.watch(a);
  log.watch(b);
  log.watch(c);
  // The first handler frees both others at once, before their own events are delivered.
  NodeRef<Node> rb = b, rc = c;
  a->area_entered.connect([&](Area2D*) {
    // NodeRef gives null once its node is gone, so the handler can run again without touching a
    // freed node. The reset destroys the node at once, where queue_free would wait for the end of
    // the frame.
    for (NodeRef<Node> r : {rb, rc}) {
      if (Node* n = r.get()) s.room->remove_child(n).reset();
    }
  });
  // Both areas reach A in the same step, so the begins for C and those that B and C would report
  // themselves are still waiting when A's handler runs.
  b->set_position({0, 0});
  c->set_position({0, 0});
  s.frames(1);
  // A hears of B (which it frees at once) and no more: C is gone before its begin.
  EXPECT_EQ(log.take(), (Lines{"A +B"}));
  s.frames(2);
  // C's begin was never delivered, so an end for it would leave a listener that counts overlaps
  // one short.
  EXPECT_EQ(log.take(), (Lines{"A -null"})) << "only the announced overlap ends";
  EXPECT_EQ(s.world.object_count(), 1u);
}

TEST(AreaEvents, MovedOrScaledByAParentAtTheNextStep) {
  EventLog log;
  Scene s;
  auto* carrier = s.room->make_child<Node2D>("Carrier");
  Area2D* a = s.area("A", {0, 0}, CircleShape2D{10}, carrier);
  s.area("T", {200, 0}, CircleShape2D{5});
  log.watch(a);
  s.frames(1);
  // Puts A at 186, 14 from T and within the reach of 10 + 5.
  carrier->set_position({186, 0});
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"A +T"}));

  carrier->set_position({175, 0});  // 25 apart: radii 10 + 5 no longer reach
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"A -T"}));
  // The radius becomes 20, and 20 + 5 just touches at the distance of 25.
  a->set_scale({2, 2});  // a buff area grown by (v, v)
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"A +T"}));
  // The scales multiply: 10 x 2 x 0.5 is 10 again, which no longer reaches.
  shape_of(a)->set_scale({0.5, 0.5});
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"A -T"})) << "the shape's own scale counts too";
}

// Objects that stand still are not placed again at every step, so each change that is
// not a move of the object itself must still reach the world: a settled pair that does
// not overlap begins to overlap at the next step after one such change.
TEST(AreaEvents, ChangesToSettledObjectsCountAtTheNextStep) {
  struct Case {
    std::string what;
    // `setup` must leave the pair apart or unseen, since the log is checked to be empty before
    // `change` runs. A begins at x 10 with radius 10 and B at 35 with radius 5, so they meet once
    // their centres are 15 or less apart.
    std::function<void(Area2D* a, Area2D* b, Node2D* carrier)> setup, change;
  };
  auto nothing = [](Area2D*, Area2D*, Node2D*) {};
  const std::vector<Case> cases = {
      {"the shape moved within its area", nothing,
       [](Area2D* a, Area2D*, Node2D*) { shape_of(a)->set_position({20, 0}); }},
      {"the area moved, its shape off its centre",
       [](Area2D* a, Area2D*, Node2D*) { shape_of(a)->set_position({-20, 0}); },  // at x -10
       [](Area2D* a, Area2D*, Node2D*) { a->set_position({45, 0}); }},            // at x 35
      {"the area moved, then its shape within it", nothing,
       [](Area2D* a, Area2D*, Node2D*) {
         // This move alone brings A to 15, still 20 from B. Only together with the shape's own
         // offset does the circle reach 30, so the world has to apply both.
         a->set_position({5, 0});
         shape_of(a)->set_position({15, 0});  // while its owner waits to be placed
       }},
      {"a second shape came", nothing,
       [](Area2D* a, Area2D*, Node2D*) {
         auto second = std::make_unique<CollisionShape2D>("Second", CircleShape2D{10});
         second->set_position({20, 0});
         a->add_child(std::move(second));
       }},
      {"the shape grew", nothing,
       [](Area2D* a, Area2D*, Node2D*) { shape_of(a)->set_shape(CircleShape2D{30}); }},
      {"a grandparent moved", nothing, [](Area2D*, Area2D*, Node2D* carrier) { carrier->set_position({20, 0}); }},
      {"a grandparent turned", [](Area2D*, Area2D*, Node2D* carrier) { carrier->set_position({45, 0}); },  // A at 55
       [](Area2D*, Area2D*, Node2D* carrier) { carrier->set_rotation(kPi); }},                        // A at 35
      {"the other's layer came on", [](Area2D*, Area2D* b, Node2D*) {
         b->set_collision_layer(0);
         b->set_position({15, 0});  // in reach, but not seen
       },
       [](Area2D*, Area2D* b, Node2D*) { b->set_collision_layer_value(1, true); }},
      {"the mask came on", [](Area2D* a, Area2D* b, Node2D*) {
         a->set_collision_mask(0);
         b->set_position({15, 0});
       },
       [](Area2D* a, Area2D*, Node2D*) { a->set_collision_mask(1); }},
      {"monitoring came on", [](Area2D* a, Area2D* b, Node2D*) {
         a->set_monitoring(false);
         b->set_position({15, 0});
       },
       [](Area2D* a, Area2D*, Node2D*) { a->set_monitoring(true); }},
      {"the shape was enabled", [](Area2D* a, Area2D*, Node2D*) { shape_of(a)->set_disabled(true); },
       [](Area2D* a, Area2D*, Node2D*) {
         shape_of(a)->set_disabled(false);
         shape_of(a)->set_position({20, 0});
       }},
  };
  for (const Case& c : cases) {
    EventLog log;
    Scene s;
    auto* carrier = s.room->make_child<Node2D>("Carrier");
    auto* holder = carrier->make_child<Node2D>("Holder");
    // The offset gives the carrier's turn something to swing: with the holder at the carrier's
    // origin, turning would leave A where it is.
    holder->set_position({10, 0});
    Area2D* a = s.area("A", {0, 0}, CircleShape2D{10}, holder);  // at x 10
    Area2D* b = s.area("B", {35, 0}, CircleShape2D{5});         // 25 away: out of reach
    log.watch(a);
    c.setup(a, b, carrier);
    // Several steps without changes let the objects settle, so a change that fails to wake them
    // shows up as a missing event.
    s.frames(3);
    ASSERT_EQ(log.take(), Lines{}) << c.what;
    c.change(a, b, carrier);
    s.frames(1);
    EXPECT_EQ(log.take(), (Lines{"A +B"})) << c.what;
  }
}

// A 10 px shot at 2000 px/s (33.3 px a step) over a 4 px wide target: between two steps
// it jumps from one side to the other. A query of areas right after each move places the
// shot there before the step: its path still starts where the last step saw it.
TEST(AreaEvents, FastShotCrossesThinTargetOnlyWhenContinuous) {
  struct Case {
    bool continuous;
    bool query_after_move;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "continuous " << c.continuous << ", query " << c.query_after_move);
    const bool continuous = c.continuous;
    EventLog log;
    Scene s;
    Area2D* target = s.area("Target", {500, 0}, RectangleShape2D{{4, 200}});
    Area2D* shot = s.area("Shot", {410, 0}, CircleShape2D{5});
    shot->set_continuous(continuous);
    log.watch(target);
    auto* mover = s.room->make_child<Mover>();
    mover->on_physics = [&] {
      // From 410 the shot stands at 443.3, 476.7, 510 and 543.3 after steps 0 to 3. It touches the
      // target only between 493 and 507, so no stop overlaps, but the path of step 2 crosses. That
      // gives the begin in step 2 and the end in step 3, whose path is clear.
      shot->translate({2000.0 / 60.0, 0});
      // The point is far from both areas and the result is ignored; the call is here because it
      // places the shot early. If that also moved the start of the path, the sweep would run from
      // 510 to 510 and miss.
      if (c.query_after_move) s.world.intersect_point({0, 1000}, UINT32_MAX, {}, true, false);
    };
    std::vector<int> frames_with_events;
    for (int f = 0; f < 8; ++f) {
      // Comparing sizes leaves the lines in the log, so the whole story can still be taken after
      // the loop.
      size_t before = log.lines.size();
      s.frames(1);
      if (log.lines.size() != before) frames_with_events.push_back(f);
    }
    if (continuous) {
      EXPECT_EQ(log.take(), (Lines{"Target +Shot", "Target -Shot"}));
      EXPECT_EQ(frames_with_events, (std::vector<int>{2, 3}));
    } else {
      EXPECT_TRUE(log.take().empty()) << "a plain area samples positions only";
    }
  }
}

TEST(AreaEvents, BodiesEnterAndLeaveAreas) {
  EventLog log;
  Scene s;
  Area2D* gate = s.area("Gate", {300, 0}, RectangleShape2D{{40, 40}});
  // The post's upper edge is at y 15, inside the gate's lower edge at 20, so it overlaps from the
  // first step and stays there throughout.
  StaticBody2D* post = s.wall("Post", {300, 30}, CircleShape2D{15});
  CharacterBody2D* hero = s.body("Hero", {200, 0});
  log.watch(gate);
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"Gate +Post"}));

  auto* walker = s.room->make_child<Mover>();
  walker->on_physics = [&] {
    // At 600 px/s the hero moves 10 px a step, from 200 to 400 in 20 steps, right through the
    // gate's span of 280 to 320.
    hero->set_velocity({600, 0});
    hero->move_and_slide();
  };
  s.frames(20);
  walker->on_physics = nullptr;
  Lines got = log.take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "Gate +Hero");
  EXPECT_EQ(got[1], "Gate -Hero");
  EXPECT_EQ(gate->get_overlapping_bodies(), (std::vector<PhysicsBody2D*>{post}));
  EXPECT_TRUE(gate->overlaps_body(post));
  EXPECT_FALSE(gate->overlaps_body(hero));
}

TEST(AreaEvents, NothingStepsWhilePaused) {
  EventLog log;
  Scene s;
  Area2D* a = s.area("A", {0, 0});
  Area2D* b = s.area("B", {100, 0});
  log.watch(a);
  s.frames(1);
  s.tree.set_paused(true);
  // The move is made while paused and must not be lost: it counts at the first step after the
  // pause ends.
  b->set_position({0, 0});
  s.frames(3);
  EXPECT_TRUE(log.take().empty());
  s.tree.set_paused(false);
  s.frames(1);
  EXPECT_EQ(log.take(), (Lines{"A +B"}));
}

// A busy scene run twice from the same seed tells the same story, event for event.
Lines busy_run(uint64_t seed) {
  // The log stands outside the inner block so that it outlives the scene, which is torn down
  // before the lines are returned.
  EventLog log;
  Lines out;
  {
    Scene s;
    Rng r(seed);
    // Areas are freed during the run, so plain pointers would dangle. A freed area is skipped and
    // draws no more random numbers, which means that a difference in when one goes shifts the
    // draws of all that follow.
    std::vector<NodeRef<Area2D>> areas;
    for (int i = 0; i < 80; ++i) {
      Shape2D shape = i % 3 == 0 ? Shape2D(RectangleShape2D{{30, 20}}) : Shape2D(CircleShape2D{r.randf_range(5, 25)});
      // Braces evaluate their parts from left to right, so x is drawn before y. As arguments in
      // parentheses the order would be unspecified, and one seed could give different scenes.
      Area2D* a = s.area("a" + std::to_string(i), {r.randf_range(0, 400), r.randf_range(0, 400)}, shape);
      a->set_collision_layer(1u << (i % 3));
      a->set_collision_mask(r.randi_range(0, 7));
      log.watch(a);
      areas.push_back(a);
    }
    for (int f = 0; f < 60; ++f) {
      for (auto& ref : areas) {
        Area2D* a = ref.get();
        if (!a) continue;
        a->translate({r.randf_range(-12, 12), r.randf_range(-12, 12)});
        double roll = r.randf();
        // About 1 roll in 100 frees the area and 2 in 100 toggle its shape, which mixes removals
        // and switches in among the moves.
        if (roll < 0.01) {
          a->queue_free();
        } else if (roll < 0.03) {
          shape_of(a)->set_disabled(!shape_of(a)->disabled());
        }
      }
      s.frames(1);
    }
    out = log.take();
  }
  return out;
}

TEST(AreaEvents, SameSceneSameInputsSameEvents) {
  // Both runs share one process, where the nodes may land at different addresses, so an event
  // order that depended on pointers could show up as a difference.
  Lines first = busy_run(99);
  Lines second = busy_run(99);
  // Guards against two empty or nearly empty logs passing as equal.
  EXPECT_GT(first.size(), 100u);
  EXPECT_EQ(first, second);
}

}  // namespace
