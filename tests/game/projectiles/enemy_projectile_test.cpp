// Monster projectiles against the hero: the hit rule (a dodged or empty hit flies on), the
// end effect made once whatever ends it, what a shot does once its thrower is gone, the
// range count, the trail's limit and spacing, the wrecking ball's turns and return, the
// grenade's blast, the buff host of the sewage puddle, the splitting bone's signal, the map
// bomb, the growing beam and the scene list; and a seeded volley of the flying kinds held
// to a stored trace.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "engine/ecs/entity_registry.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/combat/fire_effect.h"
#include "game/combat/hitbox.h"
#include "game/core/event_bus.h"
#include "game/enemies/enemy_fixture.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/enemy/ball_bullet.h"
#include "game/projectiles/enemy/base_trail.h"
#include "game/projectiles/enemy/bone_bullet02.h"
#include "game/projectiles/enemy/bone_grenade.h"
#include "game/projectiles/enemy/brick_bullet.h"
#include "game/projectiles/enemy/cocktail_bullet.h"
#include "game/projectiles/enemy/enemy_projectile_scenes.h"
#include "game/projectiles/enemy/explosion_bullet.h"
#include "game/projectiles/enemy/grenade_bullet.h"
#include "game/projectiles/enemy/hook_bullet.h"
#include "game/projectiles/enemy/laser_base.h"
#include "game/projectiles/enemy/map_bomb.h"
#include "game/projectiles/enemy/nuclear_sewage.h"
#include "game/projectiles/enemy/sewage_bomb.h"
#include "game/projectiles/enemy/sparkle.h"
#include "game/projectiles/projectile.h"
#include "support/trace.h"

namespace enemy_test {
namespace {

using kel::DamageEvent;
using kel::DamageEventType;
using kel::EnemyRangeBase;

// Each test fires shots into one effect layer, steps the game by frames or seconds, then reads the
// hero's hp, the shot's flags or the nodes left in the layer. Shots can be freed while the clock
// runs, so tests that step past an end hold an eng::NodeRef and ask valid() before touching the
// shot.
class EnemyProjectileTest : public EnemyFixture {
 protected:
  // The base SetUp must run first, because services comes from it.
  void SetUp() override {
    EnemyFixture::SetUp();
    kel::register_projectile_scenes(eng::scenes());
    // A missing kind is reported once and then kept quiet. Clearing that memory lets the test that
    // counts the report see exactly one, whichever tests ran before it.
    kel::clear_missing_projectile_reports();
    layer = services->gd().effectlayer.get();
    // A fatal failure here makes gtest skip the test body, so no test goes on to use a null layer.
    ASSERT_NE(layer, nullptr);
  }

  // A shot of `path` from `actor` at `from` along `dir`, in the effect layer.
  template <class T = EnemyRangeBase>
  T* shoot(const std::string& path, kel::FighterBase* actor, eng::Vec2 from, eng::Vec2 dir, double range = 99999,
           double speed = 1000, std::optional<double> preset = std::nullopt) {
    // The direction is normalized here, so callers may pass any non-zero vector, such as the plain
    // difference of two points, and speed still means px per second.
    EnemyRangeBase* p = kel::fire_enemy_shot(
        actor,
        {.path = path, .dir = dir.normalized(), .pos = from, .range = range, .speed = speed, .damage_value = preset});
    // Null comes back when no shot was made and also when the shot is not a T, so a test that asks
    // for the wrong class fails on its null check instead of reading a wrong object.
    return dynamic_cast<T*>(p);
  }
  // A standing monster (it never moves) to throw from.
  ProbeEnemy* thrower(eng::Vec2 at = {0, 600}, double attack = 2) {
    // The attack goes in last. Its default of 2 is the loss seen where a shot strikes with its
    // thrower's own damage, as in 1000 to 998 hp.
    return probe(args(100, 100, "stand", 100, 30, attack), at);
  }
  double hero_hp() { return attr_of(hero->entity_id).hp(); }
  template <class T>
  int live_in_layer() {
    // A node queued for deletion can still be a child of the layer, so it is left out of the
    // count.
    int n = 0;
    for (const auto& c : layer->children()) {
      if (dynamic_cast<T*>(c.get()) && !c->is_queued_for_deletion()) ++n;
    }
    return n;
  }

  // Borrowed from the services and set anew in SetUp. It also serves as the owner of most signal
  // connections, since it outlives the shots whose signals are watched.
  eng::Node2D* layer = nullptr;
};

// The hit handler is called by hand with made-up events, so flight and collision play no part and
// the outcome rests on the event's type, its value and destroy_manual alone.
TEST_F(EnemyProjectileTest, AnEmptyOrDodgedHitNeitherEndsNorFreesTheShotWhileOthersDo) {
  struct Case {
    const char* what;
    DamageEventType type;
    double value;
    bool manual;
    // ended is the shot's destroyed flag, freed its removal. They differ in the last row, where a
    // manual shot counts as ended but is left in the tree.
    bool ended, freed;
  } cases[] = {
      {"dodged (value 0)", DamageEventType::ENEMY_BULLET_DAMAGE, 0, false, false, false},
      {"a real hit", DamageEventType::ENEMY_BULLET_DAMAGE, 5, false, true, true},
      {"a bullet-blocking touch", DamageEventType::HIT_EVENT, 0, false, true, true},
      {"a real hit on a shot that frees itself", DamageEventType::ENEMY_BULLET_DAMAGE, 5, true, true, false},
  };
  ProbeEnemy* m = thrower();
  frame();
  for (const Case& c : cases) {
    auto* p = shoot<kel::HookBullet>("projectiles/enemy/crane_hook_bullet/hook_bullet", m, {1000, 1000}, {1, 0});
    ASSERT_NE(p, nullptr);
    p->destroy_manual = c.manual;
    DamageEvent e;
    e.event_type = c.type;
    e.set_damage_value(c.value);
    // No frame runs inside this loop, so a shot queued for deletion still exists and its flags can
    // be read through the plain pointer.
    p->_on_hit_target(e);
    EXPECT_EQ(p->destroyed, c.ended) << c.what;
    EXPECT_EQ(p->freed(), c.freed) << c.what;
    EXPECT_EQ(p->is_queued_for_deletion(), c.freed) << c.what;
  }
}

TEST_F(EnemyProjectileTest, AShotTheHeroDodgesFliesOnArmedAndAHitEndsIt) {
  ProbeEnemy* m = thrower();
  frame();
  // Sure to dodge (the dodge is capped at 50 plus the extra dodge).
  attr_of(hero->entity_id).attr.set(Attr::dodge, 100);
  // The chance is the smaller of the dodge and its cap: min(100, 50 + 50) = 100. Without the extra
  // dodge it would stop at 50 and the test would pass only some of the time.
  attr_of(hero->entity_id).attr.set(Attr::extra_dodge, 50);
  eng::NodeRef<EnemyRangeBase> dodged(shoot("projectiles/enemy/spanner/spanner", m, {0, 300}, {0, -1}, 99999, 600));
  // 0.8 s at 600 px/s is 480 px, which takes the shot from y 300 to about -180, clear of the -100
  // checked below.
  seconds(0.8);  // past the hero
  ASSERT_TRUE(dodged.valid());
  EXPECT_FALSE(dodged.get()->destroyed);
  EXPECT_LT(dodged.get()->global_position().y, -100.0);
  EXPECT_EQ(hero_hp(), 1000.0);

  // The extra dodge may stay at 50, as it only lifts the cap: min(0, 100) = 0, so the next shot
  // must land.
  attr_of(hero->entity_id).attr.set(Attr::dodge, 0);
  seconds(1.0);  // past the hero's guard
  eng::NodeRef<EnemyRangeBase> hit(shoot("projectiles/enemy/spanner/spanner", m, {0, 300}, {0, -1}, 99999, 600));
  seconds(0.8);
  EXPECT_FALSE(hit.valid()) << "freed at the hit";
  EXPECT_EQ(hero_hp(), 998.0) << "the thrower's melee damage";
}

TEST_F(EnemyProjectileTest, OnceItsThrowerIsGoneAShotHurtsWithItsPresetDamageOrNotAtAll) {
  struct Case {
    const char* what;
    bool entity_gone, node_gone;
    // The preset of 7 differs from the thrower's attack of 3, so the hp lost tells which of the
    // two was used. A living thrower's attack wins over the preset.
    double preset;
    double hero_loses;
    bool flies_on;
  } cases[] = {
      {"thrower alive: its attack", false, false, 7, 3, false},
      {"entity gone: the preset", true, false, 7, 7, false},
      {"entity gone, no preset: untouched", true, false, 0, 0, true},
      {"node gone too: the preset", true, true, 7, 7, false},
  };
  for (const Case& c : cases) {
    ProbeEnemy* m = thrower({0, 600}, 3);
    // The entity's end plays the death and frees the node.
    eng::NodeRef<ProbeEnemy> thrower_ref(m);
    frame();
    eng::NodeRef<EnemyRangeBase> p(shoot("projectiles/enemy/brick/brick", m, {0, 400}, {0, -1}, 99999, 600, c.preset));
    // The shot is already in flight here, so the loss of the thrower is met at the moment of the
    // hit, not at the throw.
    if (c.entity_gone) reg().remove(m->entity_id);
    if (c.node_gone) {
      m->queue_free();
      frame();
    }
    // Flashes pile up across the cases. Emptying the list makes the count below belong to this
    // case alone.
    hero->flashes.clear();
    const double before = hero_hp();
    seconds(1.0);
    EXPECT_EQ(before - hero_hp(), c.hero_loses) << c.what;
    EXPECT_EQ(p.valid(), c.flies_on) << c.what;
    // The hit flash needs the thrower's node.
    EXPECT_EQ(hero->flashes.size(), (!c.node_gone && c.hero_loses > 0) ? 1u : 0u) << c.what;
    // Only a thrower that is still there is freed. The second that follows also lets the hero's
    // guard from this hit run out before the next case.
    if (ProbeEnemy* left = thrower_ref.get()) left->queue_free();
    seconds(1.0);
  }
}

TEST_F(EnemyProjectileTest, TheRangeCountsOnlyWhenAskedAndDisarmsAfterItsLength) {
  ProbeEnemy* m = thrower();
  frame();
  for (bool counts : {false, true}) {
    auto* p =
        shoot<kel::HookBullet>("projectiles/enemy/crane_hook_bullet/hook_bullet", m, {-1500, -1500}, {1, 0}, 500, 1000);
    p->destroyed_out_distance = counts;
    // At 1000 px/s a frame covers about 16.7 px, so 29 frames make 483 px, just short of the 500
    // px range, and the 30th reaches it.
    frame(29);
    EXPECT_FALSE(p->destroyed) << counts;
    frame(1);  // 0.5 s at 1000 px/s
    EXPECT_EQ(p->destroyed, counts);
    EXPECT_FALSE(p->freed()) << "a disarmed shot without an end effect flies on";
    const double x = p->global_position().x;
    frame();
    // The shot moves on in both passes, so being disarmed by the range does not stop it.
    EXPECT_GT(p->global_position().x, x);
  }
}

TEST_F(EnemyProjectileTest, AFireBottleLeavesExactlyOneFireWhicheverWayItEnds) {
  // The ways a bottle can end. The value twice ends it through several calls in a row, to show
  // that the fire is still made once.
  enum class End { hit, screen, range, reset, twice };
  struct Case {
    const char* what;
    End end;
    bool thrower_freed;
    int fires;
  } cases[] = {
      {"hits the hero", End::hit, false, 1},           {"leaves the screen", End::screen, false, 1},
      {"runs out of range", End::range, false, 1},     {"ended by a run reset", End::reset, false, 1},
      {"ended and freed again", End::twice, false, 1}, {"its thrower freed", End::hit, true, 0},
  };
  int oil_fires = 0;
  // The counter runs over all cases, so each case compares it with the value it had at its start.
  services->event_bus().oil_fire.connect(layer, [&](eng::Vec2) { ++oil_fires; });
  for (const Case& c : cases) {
    ProbeEnemy* m = thrower({0, 500});
    frame();
    const int oil_before = oil_fires;
    const eng::Vec2 from = c.end == End::screen ? eng::Vec2{1900, 1000} : eng::Vec2{0, 300};
    const eng::Vec2 dir = c.end == End::screen ? eng::Vec2{1, 0} : eng::Vec2{0, -1};
    // Each case is watched for 1 s, which is 600 px at 600 px/s. A range of 1200 cannot run out in
    // that time, while 100 is spent well before the hero, 300 px away.
    const double range = c.end == End::range ? 100 : 1200;
    eng::NodeRef<kel::CocktailBullet> p(
        shoot<kel::CocktailBullet>("projectiles/enemy/cocktail/cocktail", m, from, dir, range, 600, 2.0));
    p.get()->destroyed_out_distance = true;
    if (c.thrower_freed) {
      // The bottle still flies and hits after this, but with its thrower's node gone it leaves no
      // fire and sends no oil_fire.
      m->queue_free();
      frame();
    }
    if (c.end == End::reset) services->event_bus().game_reset.emit();
    if (c.end == End::twice) {
      // Three different ways to end run back to back on the same bottle, and the count below must
      // still be one.
      p.get()->_destroy();
      p.get()->destroy();
      p.get()->_on_visible_on_screen_notifier_2d_screen_exited();
    }
    seconds(1.0);
    EXPECT_EQ(live_in_layer<kel::Fire>(), c.fires) << c.what;
    EXPECT_EQ(oil_fires - oil_before, c.fires) << c.what;
    EXPECT_FALSE(p.valid()) << c.what;
    // A fire still burning would be counted in the next case, so the wait must outlast it.
    seconds(2.5);  // the fire burns out
    // In the last case the thrower is already freed and m dangles, so it must not be touched
    // again.
    if (!c.thrower_freed) m->queue_free();
    seconds(1.0);  // past the hero's guard
  }
}

TEST_F(EnemyProjectileTest, TheCannonShellExplodesAtItsFirstContactEvenADodgedOne) {
  ProbeEnemy* m = thrower();
  frame();
  attr_of(hero->entity_id).attr.set(Attr::dodge, 100);
  attr_of(hero->entity_id).attr.set(Attr::extra_dodge, 50);
  // The shell is set up by hand before it enters the layer. release() gives up ownership, and
  // add_child below takes it back through a new unique_ptr, so nothing in between may return early
  // or the shell would leak.
  auto* p = kel::instance_enemy_projectile<kel::ExplosionBullet>("projectiles/enemy/explosion_bullet/explosion_bullet")
                .release();
  p->setup(m, {0, -1}, {0, 300}, 5000);
  p->damage_value = 8;
  p->speed = 600;
  eng::NodeRef<kel::ExplosionBullet> ref(layer->add_child(std::unique_ptr<kel::ExplosionBullet>(p)));
  // The hero is 300 px away, 0.5 s at 600 px/s, so the shell has touched him and gone by 0.6 s.
  seconds(0.6);
  EXPECT_FALSE(ref.valid());
  const std::vector<kel::Explosion*> blasts = explosions();
  ASSERT_EQ(blasts.size(), 1u);
  // The blast carries the 8 set on the shell, not the thrower's attack of 2.
  EXPECT_EQ(blasts[0]->damage_value, 8.0);
  EXPECT_EQ(blasts[0]->damage_type, DamageEventType::ENEMY_SKILL_DAMAGE);
  EXPECT_LT(blasts[0]->global_position().distance_to({0, 0}), 60.0) << "where it touched the hero";
}

TEST_F(EnemyProjectileTest, ASparkleFadesWhereItsRangeEndsAndTheScreenEdgeDoesNothing) {
  ProbeEnemy* m = thrower();
  frame();
  auto* s = shoot<kel::Sparkle>("projectiles/enemy/sparkle/sparkle", m, {1500, 1000}, {1, 0}, 300, 1000);
  ASSERT_NE(s, nullptr);
  // The flag that makes other shots count their range is off, yet a sparkle ends at its range all
  // the same.
  EXPECT_FALSE(s->destroyed_out_distance);
  eng::NodeRef<kel::Sparkle> ref(s);
  seconds(0.35);
  ASSERT_TRUE(ref.valid()) << "fading";
  EXPECT_TRUE(s->destroyed);
  const eng::Vec2 stop = s->global_position();
  // 1500 plus the range of 300 gives 1800. The margin of 20 allows for one frame's step of about
  // 16.7 px.
  EXPECT_NEAR(stop.x, 1800, 20);
  seconds(0.1);
  EXPECT_EQ(s->global_position(), stop);
  seconds(0.3);
  EXPECT_FALSE(ref.valid());

  // Past the room's edge it flies on until its range is spent.
  auto* far = shoot<kel::Sparkle>("projectiles/enemy/sparkle/sparkle", m, {1950, 0}, {1, 0}, 600, 1000);
  eng::NodeRef<kel::Sparkle> far_ref(far);
  // After 0.4 s it is near x 2350, beyond the room's edge at 2000, with 400 of its 600 px used.
  seconds(0.4);
  ASSERT_TRUE(far_ref.valid());
  EXPECT_FALSE(far->destroyed);
}

TEST_F(EnemyProjectileTest, TheTrailKeepsItsPointLimitAndSkipsPointsTooCloseTogether) {
  struct Case {
    int max_points;
    double spacing;
    int appended;
    size_t kept;
    double oldest_x, newest_x;  // the ends of the line: the oldest points went first
  } cases[] = {
      {50, 3, 10, 5, 0, 24},          // every second one (3 px is under the 5 px minimum)
      {50, 10, 60, 51, 90, 590},      // the limit plus one
      {50, 10, 237, 51, 1860, 2360},  // long past the limit, old points dropped many times over
      {0, 10, 60, 60, 0, 590},        // no limit
      {50, 5, 4, 4, 0, 15},           // exactly the minimum is far enough
  };
  for (const Case& c : cases) {
    auto* t = layer->add_child(kel::build_base_trail());
    t->max_points = c.max_points;
    // Spacing is measured from the last point kept, not the last one offered. With 3 px steps, 0
    // is kept, 3 is skipped, 6 is kept, and so on: 0, 6, 12, 18, 24. With 10 px steps and 60
    // points, the last 51 remain, from 90 to 590.
    for (int i = 0; i < c.appended; ++i) t->apppend_point({i * c.spacing, 0});
    ASSERT_EQ(t->points().size(), c.kept) << c.max_points << " " << c.spacing << " " << c.appended;
    EXPECT_EQ(t->points().front().x, c.oldest_x) << c.appended;
    EXPECT_EQ(t->points().back().x, c.newest_x) << c.appended;
    EXPECT_EQ(t->point_ages().size(), c.kept + 1) << "one age more than points";
    t->queue_free();
  }
}

TEST_F(EnemyProjectileTest, AStoppedTrailFadesOutAndFreesItselfAndARunResetStopsEveryTrail) {
  auto* a = layer->add_child(kel::build_base_trail());
  // This trail never gets a point, so the reset must also stop and free an empty one.
  auto* b = layer->add_child(kel::build_base_trail());
  for (int i = 0; i < 10; ++i) a->apppend_point({i * 10.0, 0});
  eng::NodeRef<kel::BaseTrail> ra(a), rb(b);
  int stopped = 0;
  a->trail_stopped.connect(layer, [&] { ++stopped; });
  seconds(0.5);
  EXPECT_TRUE(ra.valid()) << "a trail whose owner stops appending stays";
  EXPECT_EQ(a->points().size(), 10u);
  services->event_bus().game_reset.emit();
  // Read straight after the emit with no frame between: the reset sets the flag at once, and only
  // the fade takes time.
  EXPECT_TRUE(a->stopped);
  EXPECT_TRUE(b->stopped);
  seconds(1.1);
  EXPECT_FALSE(ra.valid());
  EXPECT_FALSE(rb.valid());
  EXPECT_EQ(stopped, 1);
}

TEST_F(EnemyProjectileTest, TheWreckingBallTurnsToTheHeroAtMostOnceASecondInTheWallBandAndComesBack) {
  ProbeEnemy* m = thrower({0, 600});
  frame();
  // In the band along the right bullet bound (room edge 2000, bound 1900, band 1775 on).
  auto* ball = shoot<kel::BallBullet>("projectiles/enemy/ball/wrecking_ball_bullet", m, {1800, 0}, {0, 1}, 99999, 0);
  ASSERT_NE(ball, nullptr);
  seconds(2.5);
  EXPECT_EQ(ball->turns(), 3) << "at 0, 1 and 2 s";
  EXPECT_NEAR(ball->direction.x, -1.0, 1e-9) << "toward the hero";

  // Away from the walls it flies straight.
  auto* mid = shoot<kel::BallBullet>("projectiles/enemy/ball/wrecking_ball_bullet", m, {0, -800}, {1, 0}, 99999, 0);
  seconds(1.5);
  EXPECT_EQ(mid->turns(), 0);

  int arrived = 0;
  eng::NodeRef<kel::BallBullet> ref(ball);
  // Connected before the return is switched on, so an arrival cannot be missed.
  ball->target_position_arrived.connect(layer, [&](kel::BallBullet*) { ++arrived; });
  // The ball has stood still until now and needs a speed to travel back.
  ball->speed = 1200;
  ball->should_return_back = true;
  seconds(2.0);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(ref.valid());
}

TEST_F(EnemyProjectileTest, TheGrenadeBlastsOnTheHeroOrWhereItLeavesThePlayArea) {
  ProbeEnemy* m = thrower({0, 600});
  frame();
  struct Case {
    const char* what;
    eng::Vec2 from, dir;
    eng::Vec2 blast_near;
  } cases[] = {
      {"on the hero", {0, 400}, {0, -1}, {0, 0}},
      {"at the play area's right edge", {1000, -800}, {1, 0}, {1800, -800}},
  };
  for (const Case& c : cases) {
    auto* g = shoot<kel::GrenadeBullet>("projectiles/enemy/grenade/grenade_bullet", m, c.from, c.dir, 99999, 800);
    ASSERT_NE(g, nullptr);
    eng::NodeRef<kel::GrenadeBullet> ref(g);
    // The loop stops on the very frame of the blast, so the position read next is where it went
    // off. The limit of 240 frames keeps a grenade that never blasts from hanging the test. The
    // flights take about 0.5 s and 1 s at 800 px/s.
    for (int i = 0; i < 240 && !g->blasted(); ++i) frame();
    ASSERT_TRUE(g->blasted()) << c.what;
    EXPECT_LT(g->global_position().distance_to(c.blast_near), 60.0) << c.what;
    EXPECT_TRUE(g->trail()->stopped) << c.what;
    EXPECT_GT(g->trail()->points().size(), 3u) << c.what;
    const eng::Vec2 at = g->global_position();
    frame(5);
    EXPECT_EQ(g->global_position(), at) << "stopped";
    seconds(0.45);  // the blast, at 1.5 x speed
    EXPECT_FALSE(ref.valid()) << c.what;
    seconds(1.0);
  }
}

TEST_F(EnemyProjectileTest, TheSewagePuddleLaysABuffAreaOfItsOwnShapeForItsLifetime) {
  ProbeEnemy* m = thrower({0, 900});
  frame();
  auto* bomb = shoot<kel::SewageBomb>("projectiles/enemy/sewage_bomb/sewage_bomb", m, {600, 0}, {1, 0}, 99999, 0);
  ASSERT_NE(bomb, nullptr);
  int explosions_said = 0;
  bomb->explosion.connect(layer, [&](kel::SewageBomb*) { ++explosions_said; });
  // The bomb has speed 0 and is ended by hand, so the puddle is made at a known moment.
  bomb->_destroy();
  frame(2);
  EXPECT_EQ(explosions_said, 1);
  kel::NuclearSewage* puddle = nullptr;
  kel::EnemyBuffHost* host = nullptr;
  for (const auto& c : layer->children()) {
    if (auto* p = dynamic_cast<kel::NuclearSewage*>(c.get())) puddle = p;
    if (auto* h = dynamic_cast<kel::EnemyBuffHost*>(c.get())) host = h;
  }
  ASSERT_NE(puddle, nullptr);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->buff_ids, (std::vector<std::string>{"b-map-100003", "b-map-100004"}));
  EXPECT_EQ(host->alive_time, 6.0);
  const eng::CircleShape2D* circle = host->hitbox_collis()->shape().as_circle();
  ASSERT_NE(circle, nullptr);
  // The area must take the puddle's own radius, so that the buffs reach exactly as far as the
  // puddle does.
  EXPECT_EQ(circle->radius, kel::NuclearSewage::kRadius);
  eng::NodeRef<kel::NuclearSewage> rp(puddle);
  eng::NodeRef<kel::EnemyBuffHost> rh(host);
  seconds(5.5);
  EXPECT_LT(puddle->fg_col.a, 0.6f) << "fading over its last second";
  // With the two frames above, 5.5 + 0.55 s comes to about 6.08 s, which falls between the area's
  // end at 6 s and the puddle's at 6.1 s. Longer steps here would miss that gap.
  seconds(0.55);
  EXPECT_FALSE(rh.valid()) << "the area ends at 6 s";
  EXPECT_TRUE(rp.valid()) << "the puddle lingers 0.1 s longer";
  seconds(0.1);
  EXPECT_FALSE(rp.valid());
}

TEST_F(EnemyProjectileTest, ASplittingBoneSaysOnceWhereItEndsByArrivalOrByAHit) {
  ProbeEnemy* m = thrower({0, 900});
  frame();
  struct Case {
    const char* what;
    eng::Vec2 from, target, end_near;
  } cases[] = {
      {"at its target", {600, 600}, {600, 200}, {600, 200}},
      {"on the hero, before its target", {0, 400}, {0, -400}, {0, 0}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<kel::BoneBullet02> b = kel::BoneBullet02::build();
    // The target is given before the bone enters the layer, and the direction passed to setup must
    // point at the same place.
    b->target = c.target;
    b->setup(m, c.from.direction_to(c.target), c.from, 99999);
    b->set_damage_value(1);
    kel::BoneBullet02* bone = layer->add_child(std::move(b));
    bone->speed = 600;
    std::vector<eng::Vec2> said;
    bone->target_reached.connect(layer, [&](EnemyRangeBase* p) { said.push_back(p->global_position()); });
    eng::NodeRef<kel::BoneBullet02> ref(bone);
    // 1.5 s at 600 px/s is 900 px, longer than both paths of 400 and 800 px. A bone that passed
    // through the hero would therefore report from {0, -400} and fail the distance check.
    seconds(1.5);
    ASSERT_EQ(said.size(), 1u) << c.what;
    EXPECT_LT(said[0].distance_to(c.end_near), 60.0) << c.what;
    EXPECT_FALSE(ref.valid()) << c.what;
    seconds(1.0);
  }
}

TEST_F(EnemyProjectileTest, ABoneGrenadeFallsOntoTheHeroAndStrikesAfterItsWarning) {
  ProbeEnemy* m = thrower({0, 900});
  frame();
  std::unique_ptr<kel::BoneGrenade> g = kel::BoneGrenade::build();
  // The climb is 2100 px, over 2.6 s at 800 px/s, so the bone is still on its way up when it is
  // checked after 0.5 s.
  g->target = {600, -1500};
  g->setup(m, {0, -1}, {600, 600}, 99999);
  // Set to 5 so that the loss of 2 below can only come from the thrower's attack.
  g->set_damage_value(5);
  kel::BoneGrenade* bone = layer->add_child(std::move(g));
  bone->speed = 800;
  eng::NodeRef<kel::BoneGrenade> ref(bone);
  seconds(0.5);
  EXPECT_TRUE(bone->hitbox()->disabled()) << "harmless on its way up";
  // The hero is moved away from both the bone and its target, so landing on him shows that
  // fall_down reads his place at the moment of the call.
  hero->set_position({-300, 200});
  bone->fall_down();
  EXPECT_EQ(bone->global_position(), eng::Vec2(-300, 200)) << "where the hero stands now";
  const double before = hero_hp();
  seconds(1.1);
  EXPECT_EQ(hero_hp(), before) << "the warning";
  // Together the two waits put the strike between 1.1 and 1.3 s after the fall.
  seconds(0.2);
  EXPECT_EQ(before - hero_hp(), 2.0) << "the strike: the thrower's attack";
  seconds(0.3);
  EXPECT_FALSE(ref.valid());
}

TEST_F(EnemyProjectileTest, AMapBombTellsItsBarrelOnceWhenItsBlastIsOver) {
  ProbeEnemy* m = thrower({0, 900});
  frame();
  std::unique_ptr<kel::MapBomb> b = kel::MapBomb::build();
  b->setup({600, 600}, m->entity_id, "melee_damage", 1.0);
  kel::MapBomb* bomb = layer->add_child(std::move(b));
  int told = 0;
  bomb->bombed.connect(layer, [&] { ++told; });
  eng::NodeRef<kel::MapBomb> ref(bomb);
  // Checked 0.1 s before the animation's end and again 0.2 s after it, so a signal sent when the
  // bomb first strikes would fail the first check.
  seconds(kel::Bomb::kAnimationLength - 0.1);
  EXPECT_EQ(told, 0);
  seconds(0.3);
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(ref.valid());
}

TEST_F(EnemyProjectileTest, TheBeamGrows50PxAFrameUntilABodyCrossesItThenEndsThere) {
  auto* beam = layer->add_child(kel::LaserBase::build());
  beam->set_position({-1500, -1500});
  frame(10);
  EXPECT_FALSE(beam->end_marker()->visible());
  const double grown = beam->line_end().x;
  // The margin is one step of 50 px, as the first frame may or may not count. The next check then
  // demands exactly one step for one frame.
  EXPECT_NEAR(grown, 50.0 * 10, 50.0);
  frame();
  EXPECT_DOUBLE_EQ(beam->line_end().x, grown + 50.0);
  auto body = std::make_unique<eng::StaticBody2D>("Crate");
  body->make_child<eng::CollisionShape2D>("Shape", eng::RectangleShape2D{{40, 400}});
  // By now the beam is about 550 px long, so the body is put across a beam that already reaches
  // past it, and the beam must draw back.
  body->set_position({-1500 + 300, -1500});
  room->add_child(std::move(body));
  frame(2);
  EXPECT_TRUE(beam->end_marker()->visible());
  // The line's end is measured from the beam's own position: the body's centre at 300 less half
  // its width of 40 gives 280. The marker sits 10 px before that.
  EXPECT_NEAR(beam->line_end().x, 280.0, 1.0) << "the body's near face";
  EXPECT_NEAR(beam->end_marker()->position().x, 270.0, 1.0);
}

TEST_F(EnemyProjectileTest, EveryListedKindIsMadeAndAMissingKindIsSaidOnceAndDropped) {
  for (const std::string& path : kel::enemy_projectile_paths()) {
    EXPECT_NE(kel::instance_enemy_projectile_node(path), nullptr) << path;
  }
  // The capture starts only after the listed kinds were made, so it holds just what the two failed
  // shots report.
  eng::log::Capture cap;
  ProbeEnemy* m = thrower();
  frame();
  EXPECT_EQ(shoot("projectiles/enemy/no_such/kind", m, {0, 300}, {0, -1}), nullptr);
  EXPECT_EQ(shoot("projectiles/enemy/no_such/kind", m, {0, 300}, {0, -1}), nullptr);
  EXPECT_EQ(cap.count("projectiles/enemy/no_such/kind"), 1);
}


// Shots of the flying kinds thrown from seeded points round a hero who walks a circle, by
// three monsters that stay put: every hit on the hero (kind, value and place), every shot's
// end (frame, kind, place, turn) and the count in flight must stay as stored. A faster shot
// that moves, turns, ends or hits differently, in another order or a frame apart, or draws
// the shared generator otherwise, changes the trace.
TEST_F(EnemyProjectileTest, ASeededVolleyOfTheFlyingKindsPlaysOutAsStored) {
  // The order counts: shots take their kind by index, so adding, removing or moving an entry
  // changes the stored trace.
  static constexpr const char* kinds[] = {
      "projectiles/enemy/brick/brick",          "projectiles/enemy/cocktail/cocktail",
      "projectiles/enemy/spanner/spanner",      "projectiles/enemy/screw_driver/screw_driver",
      "projectiles/enemy/pistol/pistol_bullet", "projectiles/enemy/grenade/grenade_bullet",
      "projectiles/enemy/bone/bone_bullet",     "projectiles/enemy/crane_hook_bullet/hook_bullet"};
  eng::global_rng().set_seed(777);
  // Places and speeds come from a generator of their own, which leaves the shared one to the game
  // code. The last trace line can then show whether that code drew a different amount.
  eng::Rng place(4711);
  // Held by the layer's callbacks too: the fixture frees the shots left after the body.
  struct Record {
    test_support::Trace trace;
    int at = 0;
    // While true, shots that leave the tree are written to the trace.
    bool on = true;
  };
  // The callbacks hold copies of this pointer, so the record lives on when a shot is freed after
  // the body has returned and its locals are gone.
  auto rec = std::make_shared<Record>();
  test_support::Trace& trace = rec->trace;
  // A reference into the record, so the loop's counter is also the frame number that the end
  // callbacks write.
  int& at = rec->at;
  // The kind without the number that keeps names apart in the layer.
  const auto kind_of = [](const eng::Node& n) {
    // Digits are cut only from the end, and a name made of digits alone comes out empty.
    std::string k = n.name();
    while (!k.empty() && k.back() >= '0' && k.back() <= '9') k.pop_back();
    return k;
  };
  char buf[192];
  layer->child_entered_tree.connect(layer, [rec, kind_of](eng::Node* n) {
    auto* p = dynamic_cast<EnemyRangeBase*>(n);
    if (!p) return;
    // Hooked as each shot enters the layer, so its end is caught whatever causes it. Place and
    // turn are read while the node is leaving, before it is destroyed.
    p->tree_exiting.connect(p, [rec, kind_of, p] {
      if (!rec->on) return;
      char line[192];
      // Values are rounded before they are stored, so a drift too small to change the last printed
      // digit does not alter the trace.
      std::snprintf(line, sizeof line, "%d end %s %.2f,%.2f %.3f %d", rec->at, kind_of(*p).c_str(),
                    p->global_position().x, p->global_position().y, p->global_rotation(), p->destroyed ? 1 : 0);
      rec->trace.add(line);
    });
  });
  // Held by handle: once the second thrower is freed, its turns throw with no actor at all.
  const eng::NodeRef<ProbeEnemy> monsters[] = {thrower({-700, -700}, 2), thrower({700, -700}, 3),
                                               thrower({0, 900}, 4)};
  frame();
  // Marks how much of the hero's list of hits is already written, so each hit is logged once, with
  // the frame it came in.
  size_t seen = 0;
  for (at = 0; at < 420; ++at) {
    const double turn = at * 0.02;
    // The hero moves 250 × 0.02 = 5 px a frame and turns 8.4 rad in all, a little more than one
    // full circle.
    hero->set_position(eng::Vec2::from_angle(turn) * 250.0);
    for (int k = 0; k < 2; ++k) {
      const eng::Vec2 from = hero->position() + eng::Vec2::from_angle(place.randf_range(0, 6.283)) *
                                                    place.randf_range(450, 1100);
      const eng::Vec2 aim = hero->position() + eng::Vec2{place.randf_range(-120, 120), place.randf_range(-120, 120)};
      // With at * 2 + k taken modulo 8, k = 0 falls on the even entries and k = 1 on the odd ones.
      // Brick, spanner, pistol and bone thus always carry the preset of 1, and the other four
      // never do.
      shoot(kinds[(at * 2 + k) % std::size(kinds)], monsters[(at + k) % 3].get(), from, aim - from, 1400,
            place.randf_range(350, 900), k == 0 ? std::optional<double>(1.0) : std::nullopt);
    }
    // The first throw without an actor follows at frame 201 with k = 1, since 202 % 3 = 1. From
    // then on the handle gives null.
    if (at == 200) monsters[1]->queue_free();  // shots in flight outlive their thrower
    frame();
    for (; seen < hero->taken.size(); ++seen) {
      const DamageEvent& e = hero->taken[seen];
      std::snprintf(buf, sizeof buf, "%d hit %s %d %.0f %.2f,%.2f", at, e.damage_type.c_str(),
                    static_cast<int>(e.event_type), static_cast<double>(e.damage_value()), e.pos.x, e.pos.y);
      trace.add(buf);
    }
    // Written at frames 0, 30 and so on up to 390, 14 lines in all. Shots that pile up or vanish
    // early show here even if they never hit.
    if (at % 30 == 0) trace.add(std::to_string(at) + " layer " + std::to_string(layer->child_count()));
  }
  // If a shot took one random number more or less than before, this draw differs even when the
  // hits and ends all match.
  std::snprintf(buf, sizeof buf, "next draw %.9f", eng::global_rng().randf());
  trace.add(buf);
  trace.write_if_asked();
  // From here the end callbacks return at once, so the shots freed during teardown add no lines.
  rec->on = false;
  // Recorded from the shots before their flight and making were made cheaper.
  EXPECT_EQ(trace.lines.size(), 267u);
  // The digest stands for the whole text of the trace, while the line count above helps tell lost
  // or added lines from changed ones. Of the 267 lines, 14 are layer counts and one is the draw,
  // which leaves 252 hits and ends.
  EXPECT_EQ(trace.digest(), 6209760443822925083u);
}

}  // namespace
}  // namespace enemy_test
