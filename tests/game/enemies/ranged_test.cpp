// The monsters that hurt from afar: the own-clock throwers (their pace, the mirrored release
// point, no throw once dead), the shooters (their fan, bullets that outlive the shooter),
// the flamethrower's spray and the healer's gun (its patients and its rate).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "engine/anim/particles_2d.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "game/combat/c_weapon.h"
#include "game/combat/hitbox.h"
#include "game/enemies/enemy_1103.h"
#include "game/enemies/enemy_1107.h"
#include "game/enemies/enemy_1304.h"
#include "game/enemies/enemy_1307.h"
#include "game/enemies/enemy_fixture.h"
#include "game/enemies/shooter.h"
#include "game/projectiles/enemy/enemy_range_base.h"
#include "game/projectiles/enemy/heal_gun_bullet.h"
#include "game/projectiles/projectile.h"
#include "game/weapons/heal_gun.h"
#include "game/weapons/virtual_weapon.h"
#include "game/weapons/weapon_base.h"

namespace enemy_test {
namespace {

using kel::Enemy;
using kel::EnemyRangeBase;

// Runs ranged monsters on the test clock and checks what they send into the effect layer. SetUp
// hooks a recorder to that layer, so a monster projectile or heal bullet leaves a record with its
// arrival time the moment it enters; the tests then advance frames and compare kinds, times and
// directions. The recorder must be connected before a monster is spawned, or its first shot would
// go unseen. The records pile up through a test, so the loops over monster ids clear shots at the
// start of each round.
class RangedTest : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    kel::register_projectile_scenes(eng::scenes());
    kel::register_weapon_scenes(eng::scenes());
    // The missing-row test at the end counts its message exactly once, so it must not depend on
    // what an earlier test left behind.
    kel::clear_weapon_faults();
    layer = services->gd().effectlayer.get();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a null layer.
    ASSERT_NE(layer, nullptr);
    // Every monster projectile that enters the layer, with the moment it came.
    layer->child_entered_tree.connect(layer, [this](eng::Node* n) {
      // The name is copied on entry, because the node may be freed long before a test compares
      // kinds.
      if (auto* p = dynamic_cast<EnemyRangeBase*>(n)) shots.push_back({p, eng::clock().ticks_msec(), kind_of(*p)});
      if (dynamic_cast<kel::HealGunBullet*>(n)) heal_shots.push_back(eng::clock().ticks_msec());
    });
  }
  struct Shot {
    EnemyRangeBase* node;  // for reading at once only
    int64_t ms;
    std::string kind;
  };
  // The node's name without the number that keeps names apart in the layer.
  static std::string kind_of(const eng::Node& n) {
    // "BrickBullet12" becomes "BrickBullet"; a name of digits alone ends up empty. The cast is
    // needed because isdigit is undefined for negative char values.
    std::string s = n.name();
    while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
  }
  // A hit that takes every hit point.
  void kill(Enemy* e) { hit(e, e->c_role_attr()->hp()); }
  std::vector<int64_t> shot_times() const {
    std::vector<int64_t> out;
    for (const Shot& s : shots) out.push_back(s.ms);
    return out;
  }

  eng::Node2D* layer = nullptr;
  std::vector<Shot> shots;
  std::vector<int64_t> heal_shots;
};

TEST_F(RangedTest, OwnClockThrowersThrowEvery2SecondsAfterAReleaseWhateverTheDistance) {
  struct Case {
    std::int64_t id;
    const char* kind;
    size_t per_throw;
  } cases[] = {{1103, "BrickBullet", 1},
               {1104, "CocktailBullet", 1},
               {1303, "SpannerBullet", 1},
               {1304, "ScrewDriverBullet", 3}};
  for (const Case& c : cases) {
    shots.clear();
    // Far beyond any fire range.
    Enemy* e = roster(c.id, args(60, 60), {1700, 1600});
    // With 2.3 s between releases, 7.5 s hold three of them as long as the first comes within 2.9
    // s.
    seconds(7.5);
    ASSERT_GE(shots.size(), 3 * c.per_throw) << c.id;
    EXPECT_EQ(shots[0].kind, c.kind) << c.id;
    std::vector<int64_t> releases;
    // Steps from volley to volley: for 1304 the indices 0, 3 and 6 open a volley, and the two
    // after each must carry the same time.
    for (size_t i = 0; i < shots.size(); i += c.per_throw) {
      releases.push_back(shots[i].ms);
      // A volley leaves at once.
      for (size_t j = i; j < i + c.per_throw && j < shots.size(); ++j) EXPECT_EQ(shots[j].ms, shots[i].ms) << c.id;
    }
    // The next throw starts 2 s after a release; the release comes at the attack's strike.
    for (size_t i = 1; i < releases.size(); ++i) EXPECT_NEAR(releases[i] - releases[i - 1], 2300, 40) << c.id;
    // The old thrower and its flying shots get time to go before the next id is spawned.
    e->queue_free();
    seconds(3.0);
  }
}

TEST_F(RangedTest, ADeadThrowerThrowsNoMoreEvenDuringItsDeathAnimation) {
  for (std::int64_t id : {1103, 1104, 1303, 1304}) {
    shots.clear();
    Enemy* e = roster(id, args(60, 60), {900, 900});
    seconds(0.6);
    ASSERT_FALSE(shots.empty()) << id;
    // Counted at 0.6 s, while the kill comes at 2.5 s. With 2.3 s between releases this holds only
    // if the first release comes later than 0.2 s; an earlier one would bring a second release
    // before the kill.
    const size_t before = shots.size();
    // Die just before the next throw falls due.
    seconds(1.9);
    kill(e);
    EXPECT_TRUE(e->is_destroyed) << id;
    // Longer than the 2.3 s between releases, so a throw clock that still ran would show itself.
    seconds(3.0);
    EXPECT_EQ(shots.size(), before) << id;
  }
}

TEST_F(RangedTest, AFrameThrowerReleasesFromTheMirrorImageOfItsFirePointWhenFacingRight) {
  auto* e = static_cast<kel::Enemy1103*>(roster(1103, args(60, 60), {900, 0}));
  frame();
  for (int facing : {1, -1}) {
    e->set_skeleton_scale(facing);
    // Called by hand, so the release needs no wait for the throw clock. No frame runs before the
    // checks, so the bullet still stands where it was released.
    e->_handle_attack_anim();
    EXPECT_EQ(e->fire_position()->position().x, facing * kel::FrameThrower::kFireOffset) << facing;
    ASSERT_FALSE(shots.empty());
    EXPECT_NEAR(shots.back().node->global_position().x, 900 + facing * kel::FrameThrower::kFireOffset, 1e-6);
  }
}

TEST_F(RangedTest, ADroneRiddenScrewdriverThrowerFiresOneVolleyOfThreeEvery2Seconds) {
  auto* e = static_cast<kel::Enemy1304*>(roster(1304, args(60, 60), {600, 600}));
  auto* drone = room->make_child<eng::Node2D>("Drone");
  drone->set_position({300, -900});
  seconds(1.0);
  e->hold(*drone, {0, 80}, e->c_role_attr()->get_attr(kel::Attr::melee_damage));
  // Drops what it threw on foot during the first second; the count below is of volleys thrown from
  // the drone.
  shots.clear();
  seconds(6.1);
  ASSERT_EQ(shots.size(), 9u) << "three volleys";
  for (size_t i = 0; i < shots.size(); i += 3) {
    EXPECT_EQ(shots[i].ms, shots[i + 2].ms);
    if (i > 0) {
      // On foot the spacing is 2300 ms, because the attack's strike comes after the 2 s wait; on
      // the drone the volleys follow each other at the bare 2 s.
      EXPECT_NEAR(shots[i].ms - shots[i - 3].ms, 2000, 20);
    }
  }
  // The drone's {300, -900} plus the hold offset {0, 80}.
  EXPECT_NEAR(e->global_position().distance_to({300, -820}), 0, 1e-6) << "riding the drone";
}

TEST_F(RangedTest, ShootersFireTheirFanInTheirBandAndTheBulletsOutliveThem) {
  struct Case {
    std::int64_t id;
    // Degrees from the first bullet's direction, in the order the bullets enter the layer.
    std::vector<double> turns;
    const char* kind;
  } cases[] = {{1203, {0}, "ShooterBullet"}, {1204, {0, 10, -10}, "ShooterBullet"}, {1206, {0}, "GrenadeBullet"}};
  for (const Case& c : cases) {
    shots.clear();
    Enemy* e = roster(c.id, args(0, 0, {}, 100, 30, 4), {0, 600});
    // Stops on the very frame of the first shot, so the bullets are still alive when their
    // directions are read; 600 frames is the limit if none comes.
    for (int i = 0; i < 600 && shots.empty(); ++i) frame();
    ASSERT_EQ(shots.size(), c.turns.size()) << c.id;
    const eng::Vec2 aim = shots[0].node->direction;
    for (size_t i = 0; i < c.turns.size(); ++i) {
      EXPECT_EQ(shots[i].kind, c.kind) << c.id;
      // The remainder folds the difference into -pi to pi. With the aim at 175 degrees and a
      // bullet at -175, the raw -350 becomes the true 10.
      EXPECT_NEAR(std::remainder(shots[i].node->direction.angle() - aim.angle(), eng::kTau),
                  eng::deg_to_rad(c.turns[i]), 1e-9)
          << c.id << " " << i;
    }
    // The shooter dies while its shot flies: the shot hurts with the shooter's attack.
    const double before = attr_of(hero->entity_id).hp();
    kill(e);
    seconds(1.5);
    // Exactly one attack of 4, also for the fan of 1204: its three bullets cost the hero 4, not
    // 12.
    EXPECT_EQ(before - attr_of(hero->entity_id).hp(), 4.0) << c.id;
    seconds(2.0);
  }
}

TEST_F(RangedTest, TheFlamethrowerSpraysFromTheFireEventToTheEndOfItsAttack) {
  auto* e = static_cast<kel::Enemy1107*>(roster(1107, args(0, 0, {}, 100, 30, 3), {0, 200}));
  seconds(1.0);
  ASSERT_TRUE(e->fire_hitbox()->disabled());
  EXPECT_FALSE(e->fire_particles()->emitting());
  bool sprayed = false;
  // Polls frame by frame to catch the moment the spray starts, since the checks below look at the
  // state during the spray.
  for (int i = 0; i < 300 && !sprayed; ++i) {
    frame();
    sprayed = !e->fire_hitbox()->disabled();
  }
  ASSERT_TRUE(sprayed);
  EXPECT_TRUE(e->fire_particles()->emitting());
  EXPECT_EQ(e->fire_hitbox()->desc.fighter_entity_id, e->entity_id);
  EXPECT_LT(e->virtual_weapon()->global_position().distance_to(e->skeleton()->bone_global_position("weapon")), 1.0);
  seconds(0.7);
  EXPECT_TRUE(e->fire_hitbox()->disabled()) << "off at the attack's end";
  EXPECT_FALSE(e->fire_particles()->emitting());
  EXPECT_LT(attr_of(hero->entity_id).hp(), 1000.0) << "the spray burnt the hero";
}

TEST_F(RangedTest, TheHealGunShootsOnlyAHurtFellowInItsAreaEveryIntervalAndBackswing) {
  auto* healer = static_cast<kel::Enemy1307*>(roster(1307, args(0, 0, "stand", 100), {1500, 1500}));
  // Longer than the 2.5 s between two heals, so a shot would have been due. The later waits of 3 s
  // rest on the same margin.
  seconds(4.0);
  EXPECT_TRUE(heal_shots.empty()) << "alone, even hurt, it never heals itself";
  hit(healer, 40);
  seconds(3.0);
  EXPECT_TRUE(heal_shots.empty());

  ProbeEnemy* fine = probe(args(0, 0, "stand", 1000), {1500, 1200});
  seconds(3.0);
  EXPECT_TRUE(heal_shots.empty()) << "an unhurt fellow is no patient";

  // 800 px from the healer, beyond its 600; the unhurt fellow stands at 300 px, within reach.
  ProbeEnemy* far = probe(args(0, 0, "stand", 1000), {1500, 700});
  hit(far, 900);
  seconds(3.0);
  EXPECT_TRUE(heal_shots.empty()) << "out of range (600 px)";

  hit(fine, 950);
  // Leaves the hurt fellow at 50 of 1000 and time for at least three heals. Four would bring it to
  // 50 + 4 * 200 = 850, still below its maximum, so each heal counts in full.
  seconds(10.0);
  ASSERT_GE(heal_shots.size(), 3u);
  // The row's interval (2 s) plus its backswing (0.5 s), on the cycle's 0.098 s tick.
  for (size_t i = 1; i < heal_shots.size(); ++i) EXPECT_NEAR(heal_shots[i] - heal_shots[i - 1], 2500, 100);
  // Each heal is a fifth of the patient's maximum.
  EXPECT_EQ(fine->c_role_attr()->hp(), 50.0 + 200.0 * static_cast<double>(heal_shots.size()));
  EXPECT_EQ(far->c_role_attr()->hp(), 100.0);
}

TEST_F(RangedTest, AHealBulletOnAMonsterAtFullHealthEndsWithoutHealingIt) {
  ProbeEnemy* whole = probe(args(0, 0, "stand", 100), {800, 800});
  ProbeEnemy* hurt = probe(args(0, 0, "stand", 100), {800, 1100});
  frame();
  hit(hurt, 50);
  const double before = whole->c_role_attr()->hp();
  for (ProbeEnemy* target : {whole, hurt}) {
    auto b = kel::HealGunBullet::build();
    // Starts 200 px to the left at the height of the aim point and flies along +x, so it must meet
    // the target.
    const eng::Vec2 from = target->aim_position + eng::Vec2{-200, 0};
    b->setup({1, 0}, hero->entity_id, eng::kNoEntity, "melee_damage", from, 600);
    // The layer takes ownership; the reference only tells whether the node still exists.
    eng::NodeRef<kel::HealGunBullet> ref(layer->add_child(std::move(b)));
    seconds(0.4);
    EXPECT_FALSE(ref.valid()) << "ended at the touch";
  }
  EXPECT_EQ(whole->c_role_attr()->hp(), before);
  EXPECT_EQ(hurt->c_role_attr()->hp(), 70.0) << "a fifth of 100";
}

// look() picks the side from the rotation it finds and turns afterwards, so a change of side shows
// one call later. Looking left, right, right, right gives scale.x of 1, 1, -1, -1.
TEST_F(RangedTest, TheAimSpriteChangesSideOneLookLate) {
  auto* aim = room->add_child(kel::VirtualWeapon::build());
  aim->set_position({0, 0});
  aim->look({-100, 0});  // the art points along -x: facing left, unmirrored
  EXPECT_EQ(aim->scale().x, 1.0);
  EXPECT_NEAR(aim->rotation(), 0.0, 1e-9);
  aim->look({100, 0});
  EXPECT_EQ(aim->scale().x, 1.0) << "judged on the rotation the last look left";
  aim->look({100, 0});
  EXPECT_EQ(aim->scale().x, -1.0);
  EXPECT_EQ(aim->scale().y, 1.0);
  aim->look({100, 0});
  EXPECT_EQ(aim->scale().x, -1.0) << "it stays on its side";
}

TEST_F(RangedTest, AHealerWhoseWeaponRowIsMissingGoesWithoutItAndSaysSoOnce) {
  eng::log::Capture cap;
  for (int i = 0; i < 2; ++i) {
    // Built by hand instead of through roster(), because the weapon id must be changed before the
    // monster is added.
    std::unique_ptr<eng::Node> n = eng::scenes().instantiate(kel::enemy_scene_path(1307));
    auto* e = dynamic_cast<kel::Enemy1307*>(n.get());
    ASSERT_NE(e, nullptr);
    e->weapon_id = "w-e-999999";
    // Ownership is given up only after the cast has proved good: had the assert returned earlier,
    // n would still free the node. The next line takes it over again.
    n.release();
    add(std::unique_ptr<kel::Enemy1307>(e), args(0, 0, "stand"), {1500.0, 1000.0 + 200 * i});
    frame();
    EXPECT_EQ(e->heal_gun()->entity_id, eng::kNoEntity);
  }
  // Time for more than one heal cycle, so a message repeated on each cycle would raise the count,
  // as would one for each healer.
  seconds(3.0);
  EXPECT_EQ(cap.count("w-e-999999"), 1);
}

}  // namespace
}  // namespace enemy_test
