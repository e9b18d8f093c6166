/*
 * Steps a Particles2D emitter by frames of 1/60 s and checks how many particles live, where they
 * are and how they are coloured. A new emitter is already emitting, so the tests set amount,
 * lifetime and motion before their first run().
 */
#include <gtest/gtest.h>

#include "engine/anim/particles_2d.h"
#include "engine/core/main_loop.h"
#include "engine/render/canvas.h"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60;

struct World {
  SceneTree tree;
  MainLoop loop{tree};
  Particles2D* p = tree.root()->make_child<Particles2D>("Particles");
  void run(int frames) {
    for (int i = 0; i < frames; ++i) loop.iteration(kFrame);
  }
};

TEST(Particles2D, ContinuousEmissionSpreadsBirthsOverTheLifetime) {
  World w;
  w.p->set_amount(10);
  w.p->set_lifetime(1.0);
  // Ten particles over 1 s means a birth every 0.1 s, the first at time 0, so one frame shows just
  // one.
  w.run(1);
  EXPECT_EQ(w.p->particle_count(), 1);
  w.run(29);  // 0.5 s: births at 0, 0.1 .. 0.5
  EXPECT_EQ(w.p->particle_count(), 6);
  w.run(60);
  EXPECT_EQ(w.p->particle_count(), 10);  // steady: each death is replaced

  // Switched off, the living finish their lives and nothing new is born.
  w.p->set_emitting(false);
  w.run(30);
  EXPECT_GT(w.p->particle_count(), 0);
  EXPECT_LT(w.p->particle_count(), 10);
  // 30 + 31 frames is just over the 1 s lifetime, so even a particle born right before the
  // switch-off is gone.
  w.run(31);
  EXPECT_EQ(w.p->particle_count(), 0);
  w.p->set_emitting(true);
  w.run(1);
  EXPECT_EQ(w.p->particle_count(), 1);
}

TEST(Particles2D, OneShotBurstEndsItselfOnce) {
  World w;
  w.p->set_amount(8);
  w.p->set_lifetime(0.5);
  w.p->set_explosiveness(1.0);
  w.p->set_one_shot(true);
  int finished = 0;
  w.p->finished.connect([&] { ++finished; });
  // Full explosiveness puts all eight births into the first frame instead of spacing them over the
  // 0.5 s.
  w.run(1);
  EXPECT_EQ(w.p->particle_count(), 8);
  w.run(40);
  EXPECT_EQ(w.p->particle_count(), 0);
  EXPECT_FALSE(w.p->emitting());
  EXPECT_EQ(finished, 1);
  w.run(60);
  EXPECT_EQ(finished, 1);
  w.p->restart();
  w.run(1);
  EXPECT_EQ(w.p->particle_count(), 8);
}

TEST(Particles2D, ParticlesMoveInWorldSpaceUnlessLocal) {
  for (bool local : {false, true}) {
    SCOPED_TRACE(local);
    World w;
    w.p->set_position({100, 100});
    w.p->set_amount(1);
    w.p->set_lifetime(2.0);
    w.p->set_spread(0);
    w.p->set_initial_velocity(120, 120);
    w.p->set_gravity({0, 0});
    w.p->set_local_coords(local);
    w.run(1);
    w.p->set_position({100, 400});  // the emitter moves away
    // The birth frame does not move the particle: these 30 frames do, by 120 x 0.5 = 60. Equal
    // velocity bounds and zero spread keep the path free of chance.
    w.run(30);
    ASSERT_EQ(w.p->particle_count(), 1);
    Vec2 at = local ? w.p->to_global(w.p->particles()[0].position) : w.p->particles()[0].position;
    EXPECT_NEAR(at.x, 160, 1e-4);
    EXPECT_NEAR(at.y, local ? 400 : 100, 1e-6);
    Canvas c;
    w.p->_draw(c);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_NEAR(c.commands()[0].a.x, 60, 1e-4);  // drawn in the emitter's space
  }
}

TEST(Particles2D, CollisionRemovesParticlesUntilSwitchedOff) {
  World w;
  w.p->set_amount(4);
  w.p->set_lifetime(1.0);
  w.p->set_explosiveness(1.0);
  w.p->set_initial_velocity(0, 0);
  w.p->set_gravity({0, 400});
  w.p->set_collider([](Vec2 p) { return p.y > 50; });
  w.p->set_collision_enabled(true);
  w.run(40);  // they fall past y = 50 within half a second
  EXPECT_EQ(w.p->particle_count(), 0);

  w.p->set_collision_enabled(false);
  w.p->restart();
  // 40 frames is 0.67 s, within the first 1 s cycle, so the four counted are the original burst
  // and not a second one.
  w.run(40);
  EXPECT_EQ(w.p->particle_count(), 4);
  EXPECT_GT(w.p->particles()[0].position.y, 50);
}

TEST(Particles2D, SameSeedSameParticlesAndTheColourRampFollowsTheLife) {
  World a, b;
  // The seed must be set before the first frame, because births draw on it.
  for (World* w : {&a, &b}) {
    w->p->set_seed(42);
    w->p->set_spread(180);
    w->p->set_initial_velocity(50, 150);
    w->p->set_scale_range(0.5, 2);
  }
  a.run(20);
  b.run(20);
  for (size_t i = 0; i < a.p->particles().size(); ++i) {
    EXPECT_EQ(a.p->particles()[i].position, b.p->particles()[i].position);
    EXPECT_EQ(a.p->particles()[i].radius, b.p->particles()[i].radius);
  }
  a.p->set_color_ramp({colors::white, colors::red, colors::transparent});
  EXPECT_EQ(a.p->color_at(0), colors::white);
  EXPECT_EQ(a.p->color_at(0.5), colors::red);
  // The three colours sit at 0, 0.5 and 1, so 0.75 is halfway from red to transparent, with alpha
  // blended as well.
  EXPECT_EQ(a.p->color_at(0.75), (Color{0.5f, 0, 0, 0.5f}));
  EXPECT_EQ(a.p->color_at(1), colors::transparent);
}

}  // namespace
