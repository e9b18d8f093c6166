// The hero's projectiles in the physics world: pierce, dodges, splits (the draw and where
// the split bullets go), wall bounces and the room exit, the buffs aimed at projectiles,
// the returning pistol bullet, the homing bullet and the end of a run.
#include <gtest/gtest.h>

#include "game/combat/buff/c_buff.h"
#include "game/combat/hitbox.h"
#include "game/core/event_bus.h"
#include "game/projectiles/blow_arrow_bullet.h"
#include "game/projectiles/bullet.h"
#include "game/weapons/fight_fixture.h"

using namespace fight_test;
using namespace kel;

namespace {

// Fixture for the shots. The hero stands at (-3000, -3000), far from the flights near the origin,
// and is tied to a shot only through the shooter id. A shot can therefore start anywhere while
// still drawing on the hero's attributes.
class ProjectileTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    hero = make_player(attrs({{Attr::ranged_damage, 10}, {Attr::hit_rate, 100}}), {-3000, -3000});
  }
  // Monsters in a line along +x, tough enough to survive.
  std::vector<TestFighter*> line(int n, double x0 = 200, double step = 100, double y = 0) {
    // Index i stands at x0 + step * i, so four monsters with the defaults are at x 200, 300, 400
    // and 500. The vector is in the order a shot along +x meets them, which lets tests use the
    // index as the hit order.
    std::vector<TestFighter*> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(make_monster(attrs({{Attr::hp, 1e6}, {Attr::max_hp, 1e6}}), "normal", {x0 + step * i, y}));
    }
    return out;
  }
  // Completes setup before the shot joins the effect layer, which then owns it. The returned raw
  // pointer dangles once the shot is freed, so a test that outlasts its shot wraps it in a
  // NodeRef. The direction is normalized here: {1, 1} becomes about 0.707 on each axis.
  template <typename T = Bullet>
  T* shoot(std::unique_ptr<T> p, eng::Vec2 from, eng::Vec2 dir, double budget = 2000, eng::EntityId weapon = 0) {
    p->setup({.dir = dir.normalized(), .pos = from, .shooter = hero->entity_id, .weapon = weapon, .distance = budget});
    return static_cast<T*>(add_to_effect_layer(std::move(p)));
  }
  Bullet* shoot(eng::Vec2 from, eng::Vec2 dir, double budget = 2000, eng::EntityId weapon = 0) {
    return shoot(build_bullet(), from, dir, budget, weapon);
  }
  TestFighter* hero = nullptr;
};

TEST_F(ProjectileTest, APierceCountLetsTheShotThroughThatManyEnemiesAndEndsItOnTheNext) {
  // Each count gets its own row, at y 0 and y 800, because the monsters of the first round are
  // still standing when the second shot flies.
  for (int pierce : {0, 2}) {
    auto mobs = line(4, 200, 100, pierce * 400.0);
    eng::NodeRef<Bullet> b(shoot({0, pierce * 400.0}, {1, 0}));
    b.get()->set_pierce_count(pierce);
    seconds(1.0);
    // With a count of 2, indexes 0, 1 and 2 are hit and 3 is not: the shot passes two enemies and
    // is spent on the third.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mobs[i]->taken.size(), i <= pierce ? 1u : 0u) << pierce << " " << i;
    EXPECT_FALSE(b.valid()) << pierce;
  }
}

TEST_F(ProjectileTest, ADodgedShotCountsNoPierceAndRollsNoSplit) {
  auto mobs = line(1);
  Bullet* b = shoot({0, 0}, {1, 0});
  b->set_division(1, 100, 0.5, 300);
  // The hit roll fails (a real draw of 250 against the chance of 200 of a hit without a
  // weapon: the hero's 100 and the unarmed record's 100); the next value would be the
  // split draw.
  BattleUtil::script_draws({250, 0});
  frame(10);
  ASSERT_EQ(mobs[0]->taken.size(), 1u);
  EXPECT_FALSE(mobs[0]->taken[0].is_hit) << "the victim is told of the miss";
  ASSERT_NE(b->bullet(), nullptr);
  EXPECT_EQ(b->bullet()->pierce_count, 0);
  // The 0 is still queued. A split roll would have consumed it, and at a chance of 100 it would
  // have split the shot.
  EXPECT_EQ(BattleUtil::scripted_draws_left(), 1u);
  // This shot has no pierce, so one counted hit would have ended it. Being alive after the contact
  // shows the miss was not counted.
  EXPECT_FALSE(b->destroyed);
}

TEST_F(ProjectileTest, ASplitHappensWhenTheWholeNumberDrawIsBelowTheChance) {
  // The comparison is strict: 99 is below 100 and splits, 100 is not. A chance of 0 fails even on
  // the lowest draw, 0.
  const struct {
    double prob;
    double draw;
    bool splits;
  } cases[] = {{100, 99, true}, {100, 100, false}, {0, 0, false}, {10, 9, true}, {10, 10, false}};
  auto row = add_weapon_row("w-test-split", "weapons/pistol/pistol", {{"weapon_damage", 5.0}, {"hit_rate", 100.0}});
  WeaponBase* gun = mount(row, hero->entity_id, {0, 2000});
  gun->shape_radius = 100000;
  double y = 0;
  for (const auto& c : cases) {
    auto mobs = line(1, 200, 0, y);
    make_monster({}, "normal", {200, y + 400});  // something to split toward, out of the split's reach
    Bullet* b = shoot({0, y}, {1, 0}, 2000, gun->entity_id);
    b->set_division(1, c.prob, 0.5, 300);
    BattleUtil::script_draws({0, 99, c.draw});  // hit, no crit, the split draw
    frame(15);
    int splits = 0;
    // Split bullets are told from the shot that made them by their EXTEND_DAMAGE type.
    for (Bullet* s : shots<Bullet>()) splits += s->battle_damage_type == DamageEventType::EXTEND_DAMAGE ? 1 : 0;
    EXPECT_EQ(splits, c.splits ? 1 : 0) << c.prob << " " << c.draw;
    EXPECT_EQ(mobs[0]->taken.size(), 1u);
    for (Bullet* s : shots<Bullet>()) s->_destroy();
    frame();
    // Monsters of earlier cases stay in the world, so each case moves 600 px down to a row where
    // the shot meets only its own target.
    y += 600;
  }
}

TEST_F(ProjectileTest, SplitBulletsFlyAtOtherEnemiesAndNeverHurtTheOneThatWasHit) {
  auto row = add_weapon_row("w-test-split", "weapons/pistol/pistol", {{"weapon_damage", 5.0}, {"hit_rate", 100.0}});
  WeaponBase* gun = mount(row, hero->entity_id, {0, 2000});
  gun->shape_radius = 100000;
  auto hit = line(1);
  TestFighter* other = make_monster(attrs({{Attr::hp, 1e6}, {Attr::max_hp, 1e6}}), "normal", {200, 250});
  Bullet* b = shoot({0, 0}, {1, 0}, 2000, gun->entity_id);
  // Up to three splits are asked for, yet the number made is limited by the enemies available to
  // aim at.
  b->set_division(3, 100, 0.5, 600);
  BattleUtil::script_draws({0, 99, 0});
  frame(15);
  std::vector<Bullet*> splits;
  for (Bullet* s : shots<Bullet>()) {
    if (s->battle_damage_type == DamageEventType::EXTEND_DAMAGE) splits.push_back(s);
  }
  // Only one other enemy is in reach: one split bullet, aimed at it, excluding the victim.
  ASSERT_EQ(splits.size(), 1u);
  EXPECT_EQ(splits[0]->exclude_ids, (std::vector<eng::EntityId>{hit[0]->entity_id}));
  EXPECT_DOUBLE_EQ(splits[0]->damage_const_rate, 0.5);
  EXPECT_EQ(splits[0]->bullet()->weapon_attr_entity_id, eng::kNoEntity) << "splits carry no weapon";
  // The split starts near the victim at (200, 0) and its target is at (200, 250), so its course is
  // almost straight along +y.
  EXPECT_GT(splits[0]->direction.y, 0.9);
  seconds(1.0);
  EXPECT_EQ(hit[0]->taken.size(), 1u) << "the split bullet starts inside the victim and passes it";
  EXPECT_EQ(other->taken.size(), 1u);
}

TEST_F(ProjectileTest, ABounceReversesTheCrossedAxisThenTheShotLeavesTheRoomAndEnds) {
  set_room({0, 0}, {1000, 1000});  // bullet bounds x 100..900, y 220..780
  // Set before the shot is fired, since the shot carries its own count in its record and uses that
  // one up.
  attr_of(hero->entity_id).attr.set(Attr::bounce_count, 1);
  eng::NodeRef<Bullet> ref(shoot({850, 500}, {1, 0}, 10000));
  // At 1000 px/s a frame is about 16.7 px, so the 50 px to the bound at 900 take three frames and
  // the fourth is already on the way back.
  frame(4);
  ASSERT_TRUE(ref.valid());
  EXPECT_LT(ref.get()->direction.x, 0) << "came back from the right bound";
  EXPECT_EQ(ref.get()->bullet()->bounce_count, 0);
  EXPECT_NEAR(ref.get()->sprite()->rotation(), eng::kPi, 1e-9) << "the sprite turns with it";
  // It flies out through the left wall without bouncing and ends outside the room.
  for (int i = 0; i < 120 && ref.valid(); ++i) frame();
  // The 120 frames cover at most 2000 px of a 10000 px budget, so it is leaving the room that ends
  // the shot, not its range.
  EXPECT_FALSE(ref.valid());
}

TEST_F(ProjectileTest, InACornerBothComponentsTurn) {
  set_room({0, 0}, {1000, 1000});
  attr_of(hero->entity_id).attr.set(Attr::bounce_count, 3);
  // One frame moves it about 11.8 px on each axis, to roughly (902, 782), which crosses both
  // bounds in the same step.
  Bullet* b = shoot({890, 770}, {1, 1}, 10000);
  frame();
  EXPECT_LT(b->direction.x, 0);
  EXPECT_LT(b->direction.y, 0);
  // Turning both axes in one frame costs a single bounce: 3 becomes 2.
  EXPECT_EQ(b->bullet()->bounce_count, 2);
}

TEST_F(ProjectileTest, AShotFiredFromBeyondABoundFliesInAndKeepsItsBounceForTheFarWall) {
  set_room({0, 0}, {1000, 1000});  // bullet bounds x 100..900, y 220..780
  attr_of(hero->entity_id).attr.set(Attr::bounce_count, 1);
  // Fired from the band between the top wall and the bound: one straight in, one along it.
  eng::NodeRef<Bullet> in(shoot({500, 150}, {0, 1}, 10000));
  eng::NodeRef<Bullet> along(shoot({190, 150}, {1, 0}, 10000));
  frame(10);
  ASSERT_TRUE(in.valid()) << "not turned out of the room";
  EXPECT_GT(in.get()->direction.y, 0);
  EXPECT_EQ(in.get()->bullet()->bounce_count, 1);
  ASSERT_TRUE(along.valid());
  EXPECT_EQ(along.get()->bullet()->bounce_count, 1) << "no bounce spent on a component of 0";
  // The bounce is still there for the walls they fly toward.
  frame(40);
  ASSERT_TRUE(in.valid());
  EXPECT_LT(in.get()->direction.y, 0);
  EXPECT_EQ(in.get()->bullet()->bounce_count, 0);
  ASSERT_TRUE(along.valid());
  EXPECT_LT(along.get()->direction.x, 0);
  EXPECT_EQ(along.get()->bullet()->bounce_count, 0);
}

TEST_F(ProjectileTest, TheShootersAndTheWeaponsBouncesAddUp) {
  attr_of(hero->entity_id).attr.set(Attr::bounce_count, 2);
  auto row = add_weapon_row("w-test-bouncy", "weapons/rifle/rifle", {{"bounce_count", 3.0}});
  WeaponBase* gun = mount(row, hero->entity_id, {0, 2000});
  EXPECT_EQ(shoot({0, 0}, {1, 0}, 100, gun->entity_id)->bullet()->bounce_count, 5);
  // Without a weapon only the shooter's 2 count; with the gun above it is 2 + 3 = 5.
  EXPECT_EQ(shoot({0, 0}, {1, 0}, 100)->bullet()->bounce_count, 2);
}

TEST_F(ProjectileTest, ACritBuffSavesTheShotOnThatHitButFiresOnlyOncePerShot) {
  auto row =
      add_weapon_row("w-test-crit", "weapons/rifle/rifle",
                     {{"weapon_damage", 5.0}, {"hit_rate", 100.0}, {"crit_rate", 100.0}, {"crit_dam_rate", 150.0}},
                     {{"buffs", Json::array({"b-w-100011"})}});
  WeaponBase* gun = mount(row, hero->entity_id, {0, 2000});
  auto mobs = line(3);
  eng::NodeRef<Bullet> b(shoot({0, 0}, {1, 0}, 2000, gun->entity_id));
  // Every hit crits; the split draws are not used.
  BattleUtil::script_draws({0, 0, 50, 0, 0, 50, 0, 0, 50});
  // The shot starts with no pierce. The first crit grants one, which carries it past the first
  // monster; the second hit finds the buff used up and ends the shot before the third.
  seconds(1.0);
  EXPECT_EQ(mobs[0]->taken.size(), 1u);
  EXPECT_EQ(mobs[1]->taken.size(), 1u) << "the first crit raised the pierce before the hit was counted";
  EXPECT_TRUE(mobs[2]->taken.empty()) << "a second crit adds nothing (fire_times 1)";
  EXPECT_FALSE(b.valid());
}

TEST_F(ProjectileTest, SetAttrBeyondTheRecordsFireTimesLeavesTheRecordAlone) {
  Bullet* b = shoot({0, 0}, {1, 0});
  BuffData buff;
  const Json record = {{"attrName", "cfg_pierce_count"}, {"attrType", "v"}, {"attrValue", 2}, {"fire_times", 1}};
  b->set_attr(record, buff, 0, 0);
  EXPECT_EQ(b->bullet()->cfg_pierce_count, 2);
  b->set_attr(record, buff, 0, 0);
  EXPECT_EQ(b->bullet()->cfg_pierce_count, 2);
  // The counter goes up on each of the two calls, including the second, which changed nothing. It
  // can therefore exceed the record's own fire_times of 1.
  EXPECT_EQ(b->fire_times, 2);
}

TEST_F(ProjectileTest, TheReturningPistolBulletFliesOutItsBudgetAndBackToNearItsStart) {
  const eng::Vec2 start{0, 0};
  eng::NodeRef<BulletIsPistol> ref(shoot(build_bullet_is_pistol(), start, {1, 0}, 500));
  double far = 0;
  double back = 0;
  eng::Vec2 last = start;
  while (ref.valid()) {
    frame();
    // The frame just run may have freed the bullet, so it is checked again before its position is
    // read. `last` then keeps the final position seen alive.
    if (!ref.valid()) break;
    const eng::Vec2 p = ref.get()->global_position();
    if (ref.get()->returning()) back += p.distance_to(last);
    far = std::max(far, p.x);
    last = p;
    // Stops the test if the bullet never ends; otherwise the loop would not finish.
    ASSERT_LT(eng::clock().ticks_msec(), 10000);
  }
  EXPECT_NEAR(far, 500, 20);
  // The way back is about 100 px shorter than the way out, as the bullet ends on coming within 100
  // px of its start: 500 - 400 = 100.
  EXPECT_NEAR(back, 400, 20);
  EXPECT_LT(last.distance_to(start), 100 + 20);
}

TEST_F(ProjectileTest, TheHomingBulletTurnsTowardAnotherLiveEnemyUntilItsCountIsUsedUp) {
  auto first = line(1, 200, 0, 0);
  TestFighter* second = make_monster(attrs({{Attr::hp, 1e6}, {Attr::max_hp, 1e6}}), "normal", {200, 400});
  auto p = build_track_bullet();
  // The count covers hits, the first included: one on each of the two enemies uses up 2.
  p->set_track_cfg(2);
  eng::NodeRef<TrackBullet> ref(shoot(std::move(p), {0, 0}, {1, 0}, 3000));
  seconds(0.25);
  ASSERT_EQ(first[0]->taken.size(), 1u);
  ASSERT_TRUE(ref.valid());
  EXPECT_GT(ref.get()->direction.y, 0.8) << "turned toward the other enemy";
  seconds(0.5);
  EXPECT_EQ(second->taken.size(), 1u);
  EXPECT_FALSE(ref.valid()) << "the second hit used the count up";
}

TEST_F(ProjectileTest, ARunResetEndsBulletsWhileTheDartIsLeftToTheLayerCleanUp) {
  // Both budgets are 5000 px and only two frames pass, so neither projectile can end by range
  // before the checks.
  eng::NodeRef<Bullet> bullet(shoot({0, 0}, {0, 1}, 5000));
  auto dart = build_blow_arrow_bullet();
  dart->setup(
      {.dir = {0, 1}, .pos = {100, 0}, .shooter = hero->entity_id, .damage_type = "poison_damage", .distance = 5000});
  eng::NodeRef<BlowArrowBullet> d(services->gd().effectlayer.get()->add_child(std::move(dart)));
  frame();
  services->event_bus().game_reset.emit();
  frame();
  EXPECT_FALSE(bullet.valid());
  ASSERT_TRUE(d.valid());
  EXPECT_FALSE(d.get()->destroyed);
  clear_layer(services->gd().effectlayer.get());
  frame();
  EXPECT_FALSE(d.valid());
}

TEST_F(ProjectileTest, ABudgetSpentOrTheRoomLeftEndsTheShotAndItsEntity) {
  eng::NodeRef<Bullet> spent(shoot({0, 0}, {0, -1}, 100));
  // Kept aside because the node is gone by the time the registry is asked about its entity.
  const eng::EntityId id = spent.get()->entity_id;
  // 100 px at 1000 px/s take 0.1 s, so 0.2 s leaves a margin.
  seconds(0.2);
  EXPECT_FALSE(spent.valid());
  EXPECT_FALSE(reg().contains(id));
  set_room({0, 0}, {1000, 1000});
  // One frame takes it from y 990 to about 1007, past the room's edge at 1000. The hero has no
  // bounces here and the budget is huge, which leaves the exit as the only cause.
  eng::NodeRef<Bullet> out(shoot({500, 990}, {0, 1}, 100000));
  frame(2);
  EXPECT_FALSE(out.valid());
}

}  // namespace

TEST_F(ProjectileTest, AShotSpeedOverridesTheKindsOwnAndZeroKeepsIt) {
  // Far from every monster: only the flight is measured, over ten physics frames.
  const struct {
    bool dart;
    double speed, per_second;
  } cases[] = {{false, 0, 1000}, {false, 2400, 2400}, {true, 0, BlowArrowBullet::kSpeed}, {true, 600, 600}};
  for (const auto& c : cases) {
    // A speed of 0 means "use the kind's own": 1000 for the bullet, kSpeed for the dart.
    const ProjectileDesc desc{.dir = {0, 1}, .pos = {-2000, 0}, .shooter = hero->entity_id, .speed = c.speed};
    std::unique_ptr<Projectile> p;
    if (c.dart) {
      auto dart = build_blow_arrow_bullet();
      dart->setup(desc);
      p = std::move(dart);
    } else {
      auto bullet = build_bullet();
      bullet->setup(desc);
      p = std::move(bullet);
    }
    Projectile* shot = services->gd().effectlayer.get()->add_child(std::move(p));
    frame(10);
    // Ten frames at 60 per second are a sixth of a second: a speed of 2400 gives 400 px, measured
    // from y 0.
    EXPECT_NEAR(shot->global_position().y, c.per_second * 10 / 60, 1e-6) << c.dart << " " << c.speed;
    EXPECT_EQ(reg().get<C_Bullet>(shot->entity_id)->speed, c.per_second) << "the record flies as fast";
    // Frees the shot, so `shot` must not be used after this.
    clear_layer(services->gd().effectlayer.get());
    frame();
  }
}
