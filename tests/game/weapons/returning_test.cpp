// The returning weapons: the boomerang's throw hurts on the way out and back, at full
// damage on its first hit and a quarter after (a touch with no victim does not count), comes
// home to its weapon and ends there, or at once when its weapon is gone; the yoyo spins
// without turning, makes its copies spread around it, keeps its window open for each
// attack's full time, and its copies free themselves on their own clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/skeleton_sprite.h"
#include "fight_fixture.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/boomerang_bullet.h"
#include "game/projectiles/yoyo_bullet.h"
#include "game/weapons/boomerang.h"
#include "game/weapons/yoyo.h"

using namespace fight_test;
using namespace kel;

namespace {

// A node whose hurtbox stops shots without being anyone: its touch names no victim.
class Blocker : public eng::Node2D {
 public:
  Blocker() : eng::Node2D("Blocker") {}
};

// Tests throw or spin a weapon by hand and step time until it is back or its window is over.
// Thrown boomerangs live on the baby layer, apart from the weapon, while the yoyo's copies are
// children of the yoyo.
class ReturningTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    hero = make_player(attrs({{Attr::hit_rate, 100}}));
  }
  std::vector<BoomerangBullet*> throws() {
    std::vector<BoomerangBullet*> out;
    for (const auto& c : gd().babylayer->children()) {
      // A node queued for deletion can still be among the children, so it is left out to count a
      // throw as ended once it has been queued.
      if (auto* b = dynamic_cast<BoomerangBullet*>(c.get()); b && !b->is_queued_for_deletion()) out.push_back(b);
    }
    return out;
  }
  WeaponBase* boomerang(double range) {
    WeaponBase* w = mount(add_weapon_row("w-test-boomerang", "weapons/boomerang/boomerang",
                                         {{"cd", 1000.0}, {"weapon_damage", 40.0}, {"bullet_count", 1.0}, {"bullet_scale", 1.0}}),
                          hero->entity_id);
    // The range of the throw, which decides where it turns back. It is set by hand because the
    // long cd keeps the fire cycle out of the test.
    fire_of(w->entity_id).real_distance = static_cast<int>(range);
    return w;
  }
  TestFighter* hero = nullptr;
};

TEST_F(ReturningTest, ABoomerangHitsInFullOnceThenAQuarterOnTheWayOutAndBack) {
  const struct {
    const char* name;
    std::vector<eng::Vec2> enemies;  // in the order the throw meets them on the way out
    bool blocker_first;
    // Damage in order for each enemy, from 40 in full and 10 for a quarter. The first-hit bonus
    // belongs to the throw, not to the enemy: with two enemies the nearer takes 40 on the way out,
    // the farther takes 10, and both take 10 on the way back.
    std::vector<std::vector<int64_t>> expect;
  } cases[] = {
      {"one enemy, out and back", {{300, 0}}, false, {{40, 10}}},
      {"two enemies: the second is already a later hit", {{250, 0}, {450, 0}}, false, {{40, 10}, {10, 10}}},
      {"a touch that names no victim is no first hit", {{300, 0}}, true, {{40, 10}}},
  };
  for (const auto& c : cases) {
    std::vector<TestFighter*> mobs;
    for (eng::Vec2 at : c.enemies) mobs.push_back(sturdy(at));
    Blocker* block = nullptr;
    if (c.blocker_first) {
      block = room->add_child(std::make_unique<Blocker>());
      // Halfway to the enemy at 300, so the throw touches the blocker first. If that touch counted
      // as the first hit, the enemy would take 10 and 10.
      block->set_position({150, 0});
      add_hurtbox(block, false, 20)->box_type = HurtboxType::BLOCK_BULLET;
    }
    WeaponBase* w = boomerang(600);
    w->atk(mobs.front());
    ASSERT_EQ(throws().size(), 1u) << c.name;
    // Long enough for 600 px out and the way home.
    seconds(1.5);
    for (size_t i = 0; i < mobs.size(); ++i) EXPECT_EQ(damages(mobs[i]), c.expect[i]) << c.name << ", enemy " << i;
    EXPECT_TRUE(throws().empty()) << c.name << ": it came home and ended";
    // Stops the test before the animation is read through an empty track entry.
    ASSERT_TRUE(w->get_current(1)) << c.name;
    EXPECT_EQ(w->get_current(1)->animation_name(), "back") << c.name << ": the weapon plays the catch";
    // Clear the stage for the next case.
    take_away(mobs);
    // The blocker is no fighter and is not in mobs, so it is freed separately.
    if (block) block->queue_free();
    w->weapon_free();
    frame();
  }
}

TEST_F(ReturningTest, ABoomerangHeadsForWhereItsWeaponIsNowAndEndsWithin100Px) {
  WeaponBase* w = boomerang(300);
  // About 849 px away, far beyond the range of 300: the throw turns because its range is spent,
  // without having met anyone.
  TestFighter* mob = sturdy({600, 600});
  w->atk(mob);
  seconds(0.3);  // past the turn
  ASSERT_EQ(throws().size(), 1u);
  BoomerangBullet* b = throws().front();
  EXPECT_TRUE(b->is_back);
  // The hero walked off with the weapon.
  w->set_position({-500, 200});
  const eng::Vec2 before = b->global_position();
  frame();
  // One frame is enough to see it: the distance to the weapon's new position has to shrink.
  EXPECT_LT(b->global_position().distance_to(w->global_position()), before.distance_to(w->global_position()));
  seconds(1.0);
  EXPECT_TRUE(throws().empty());
  EXPECT_EQ(w->get_current(1)->animation_name(), "back");
}

TEST_F(ReturningTest, ABoomerangWhoseWeaponIsSoldWhileItFliesEndsAtOnce) {
  // A range of 2000 keeps the throw in the air for the 20 frames before the weapon goes.
  WeaponBase* w = boomerang(2000);
  w->atk(sturdy({500, 0}));
  frame(20);
  ASSERT_EQ(throws().size(), 1u);
  w->weapon_free();
  frame(2);
  EXPECT_TRUE(throws().empty()) << "back with no weapon to come to";
}

TEST_F(ReturningTest, TheFanTakesTheOwnersExtraBulletsAndItsSizeTheOwnersAreaRate) {
  attr_of(hero->entity_id).attr.set(Attr::ranged_bullet_count, 2);
  attr_of(hero->entity_id).attr.set(Attr::area_w_rate, 0.5);
  WeaponBase* w = boomerang(600);
  TestFighter* mob = sturdy({400, 0});
  w->atk(mob);
  auto out = throws();
  ASSERT_EQ(out.size(), 3u);
  const eng::Vec2 fan = w->fire_position().direction_to(mob->aim_position);
  const double expect[] = {0, 30, -30};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(degrees_between(fan, out[i]->direction), expect[i], 1e-6);
    // The bullet scale of 1.0 enlarged by the owner's area rate of 0.5.
    EXPECT_DOUBLE_EQ(out[i]->scale().x, 1.5);
    EXPECT_EQ(out[i]->bullet()->weapon_attr_entity_id, w->entity_id);
  }
}

// --- the yoyo

class YoyoTest : public ReturningTest {
 protected:
  // The yoyo's row carries no cd; tests that check windows or copies call atk() themselves. The
  // numbered row id keeps yoyos made in one test apart.
  Yoyo* yoyo(double count, double alive = 1.0) {
    auto* y = dynamic_cast<Yoyo*>(mount(add_weapon_row("w-test-yoyo-" + std::to_string(++rows_), "weapons/yoyo/yoyo",
                                                       {{"weapon_damage", 10.0},
                                                        {"atk_range", 300.0},
                                                        {"alive_time", alive},
                                                        {"rotate_speed", 0.15},
                                                        {"bullet_scale", 1.0},
                                                        {"bullet_count", count}},
                                                       {{"damage_type", "melee_damage"}}),
                                        hero->entity_id));
    EXPECT_NE(y, nullptr);
    return y;
  }
  // Returned in child order, which the spread test relies on when it compares copy i with angle i.
  static std::vector<YoyoShow*> copies(Yoyo* y) {
    std::vector<YoyoShow*> out;
    for (const auto& c : y->children()) {
      if (auto* s = dynamic_cast<YoyoShow*>(c.get()); s && !s->is_queued_for_deletion()) out.push_back(s);
    }
    return out;
  }
  int rows_ = 0;
};

TEST_F(YoyoTest, AnAttackSpreadsItsCopiesEvenlyAroundTheYoyo) {
  const struct {
    double count;
    // The yoyo itself takes the first place, so a count of n makes n - 1 copies, each a further
    // 6.28 / n ahead: for 3 these are 2.0933 and 4.1867.
    std::vector<double> ahead;  // radians ahead of the yoyo's own rotation
  } cases[] = {
      {1, {}},
      {2, {3.14}},
      {3, {2.0933, 4.1867}},
      {4, {1.57, 3.14, 4.71}},
  };
  for (const auto& c : cases) {
    Yoyo* y = yoyo(c.count);
    // After 7 frames the yoyo stands at about -1.05 rad, so copies placed from angle 0 instead of
    // from its rotation would be noticed.
    frame(7);  // it has spun a while
    // No target is needed: the attack works around the yoyo, not towards anyone.
    y->atk(nullptr);
    auto made = copies(y);
    ASSERT_EQ(made.size(), c.ahead.size()) << c.count;
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_NEAR(made[i]->rotation() - y->rotation(), c.ahead[i], 1e-3) << c.count << " copy " << i;
      EXPECT_EQ(made[i]->weapon_id, y->entity_id);
    }
    // The entities of the copies' yoyos are read only after a frame has passed.
    frame();
    for (YoyoShow* s : made) {
      ASSERT_NE(s->yoyo_bullet(), nullptr);
      ASSERT_NE(s->yoyo_bullet()->bullet(), nullptr) << "the copy's yoyo has its entity once the copy is in the tree";
      EXPECT_EQ(s->yoyo_bullet()->bullet()->weapon_attr_entity_id, y->entity_id);
      EXPECT_EQ(s->yoyo_bullet()->hitbox()->desc.fighter_entity_id, hero->entity_id);
      EXPECT_FALSE(s->yoyo_bullet()->disabled());
    }
    y->weapon_free();
    frame();
  }
}

TEST_F(YoyoTest, ACopyFreesItselfOnTheFirstFrameAfterItsAliveTime) {
  Yoyo* y = yoyo(2, 1.5);
  y->atk(nullptr);
  eng::NodeRef<YoyoShow> copy(copies(y).front());
  // 89 frames are 1.483 s, just inside the 1.5 s; two more make 1.517 s.
  frame(89);
  ASSERT_TRUE(copy.valid());
  EXPECT_LT(copy->age(), 1.5);
  EXPECT_FALSE(copy->yoyo_bullet()->disabled());
  frame(2);
  EXPECT_FALSE(copy.valid()) << "freed once 1.5 s of its own time have passed";
}

TEST_F(YoyoTest, EachAttackKeepsTheYoyoOnForItsWholeTimeEvenWhenAnEarlierOneEndsMeanwhile) {
  // Attacks in seconds from the first; each opens a window of 1 s.
  const struct {
    const char* name;
    std::vector<double> attacks;
  } cases[] = {
      {"one attack", {0}},
      {"a second attack inside the first window", {0, 0.6}},
      {"three attacks, each inside the one before", {0, 0.5, 1.2}},
      {"a second attack after the first window", {0, 1.3}},
  };
  for (const auto& c : cases) {
    Yoyo* y = yoyo(1, 1.0);
    frame();
    YoyoBullet* b = y->yoyo_bullet();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->disabled()) << "off until the first attack";
    // A positive margin shrinks each window and a negative one widens it. The loop uses both, so
    // the two frames around an edge belong to neither check and rounding there does no harm.
    auto inside = [&](double t, double margin) {
      for (double a : c.attacks) {
        if (t >= a + margin && t < a + 1.0 - margin) return true;
      }
      return false;
    };
    // 0.3 s past the end of the last window, to see the yoyo stay off.
    const double end = c.attacks.back() + 1.3;
    // With attacks at 0, 0.5 and 1.2 the windows join into one from 0 to 2.2 s. The ends at 1.0
    // and 1.5 s fall inside a later window and must not switch the yoyo off.
    for (int f = 0; f / 60.0 < end; ++f) {
      for (double a : c.attacks) {
        if (f == static_cast<int>(std::lround(a * 60))) y->atk(nullptr);
      }
      frame();
      const double t = f / 60.0;
      if (inside(t, 2.0 / 60)) {
        EXPECT_FALSE(b->disabled()) << c.name << ": on at " << t << " s";
      } else if (!inside(t, -2.0 / 60)) {
        EXPECT_TRUE(b->disabled()) << c.name << ": off at " << t << " s";
      }
    }
    // Overlapping windows are counted, and the count has to come back to zero once the last has
    // closed.
    EXPECT_EQ(y->open_windows(), 0) << c.name;
    y->weapon_free();
    frame();
  }
}

TEST_F(YoyoTest, TheYoyoSpinsWithoutTurningToItsTargetAndSearchesTheRangeHandedOver) {
  Yoyo* y = yoyo(1);
  frame(10);
  const double spun = y->rotation();
  EXPECT_NEAR(spun, -0.15 * 10, 1e-9) << "0.15 rad a frame";
  y->look({-300, 500});
  EXPECT_EQ(y->rotation(), spun) << "a look only mirrors";
  y->set_range(340);
  EXPECT_EQ(y->shape_radius, 340);
  // Under the fire cycle it takes its row's range, finds an enemy within it and strikes it.
  attr_of(hero->entity_id).attr.set(Attr::atk_range, 50);
  TestFighter* mob = sturdy({150, 0});
  // A high attack speed lets the fire cycle attack within the 1.5 s that follow; the test makes no
  // attack of its own here.
  attr_of(hero->entity_id).attr.set(Attr::atk_speed, 900);
  seconds(1.5);
  EXPECT_EQ(y->shape_radius, 350);
  EXPECT_GT(weapon_of(y->entity_id).atk_counter, 0);
  EXPECT_FALSE(mob->taken.empty()) << "the string runs out to it";
}

TEST_F(YoyoTest, TakingTheYoyoOffEndsItsYoyoAndItsCopies) {
  Yoyo* y = yoyo(3);
  frame();
  y->atk(nullptr);
  frame();
  // The ids are collected while the yoyo still stands, one of its own and two from its copies,
  // because afterwards the nodes can no longer be asked.
  std::vector<eng::EntityId> strikes{y->yoyo_bullet()->entity_id};
  for (YoyoShow* s : copies(y)) strikes.push_back(s->yoyo_bullet()->entity_id);
  ASSERT_EQ(strikes.size(), 3u);
  eng::NodeRef<Yoyo> ref(y);
  y->weapon_free();
  y->weapon_free();  // twice is harmless
  frame();
  // Looking up each id shows that the strikes' entities are gone as well, not just the nodes that
  // carried them.
  for (eng::EntityId id : strikes) EXPECT_EQ(reg().find(id), nullptr);
  EXPECT_FALSE(ref.valid());
}

}  // namespace
