// The followers: where the follower buffs put them (trailing at 100, 150, 200 px, orbiting
// at 10 px and spread round the hero), the follow step's catch-up, the detection list, and
// each kind's attack: the laser's beam, the poison spore and its burst, the ranged bullet,
// the melee follower's strikes and its target, the nurse's heal, the slow area, the nut's
// bullet block. Then the rows a follower cannot be made from.
#include <gtest/gtest.h>

#include <cmath>

#include "follower_fixture.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/heal_effect.h"
#include "game/combat/hitbox.h"
#include "game/combat/hurtbox.h"
#include "game/player/followers/laser_baby_follower.h"
#include "game/player/followers/melee_baby_follower.h"
#include "game/player/followers/nurse_baby_follower.h"
#include "game/player/followers/nut_baby_follower.h"
#include "game/player/followers/poison_baby_follower.h"
#include "game/player/followers/ranged_baby_follower.h"
#include "game/player/followers/slow_baby_follower.h"
#include "game/projectiles/bomb.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/laser_baby_bullet.h"
#include "game/projectiles/poison_baby_bullet.h"
#include "game/view/weapon_looks.h"

using namespace follower_test;

namespace {

class FollowerTest : public FollowerFixture {
 protected:
  double rotation_degrees_of(eng::Node2D* n) {
    double d = std::round(eng::rad_to_deg(n->rotation()));
    while (d <= 0) d += 360;
    while (d > 360) d -= 360;
    return d;
  }
  // Frames until `done` holds, at most `limit`; false when it never did.
  template <typename F>
  bool run_until(F done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
};

// --- placement

TEST_F(FollowerTest, TrailingFollowersKeep100150And200PixelsAndCatchUpWhenTheHeroMoves) {
  for (int i = 0; i < 3; ++i) wear("b-t-400010");
  frame();
  std::vector<FollowerBase*> list = followers();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(round_of(hero->entity_id).follow_baby_count, 3);
  const int expected[] = {100, 150, 200};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(list[i]->stop_distance, expected[i]);
    EXPECT_NEAR(list[i]->global_position().distance_to(hero_aim()), expected[i], 1e-6) << "placed at its distance";
  }
  // The hero walks off; each follower catches up and rests within its own distance.
  hero->set_global_position(hero->global_position() + eng::Vec2{-1500, 900});
  seconds(6);
  for (size_t i = 0; i < 3; ++i) {
    const double d = list[i]->global_position().distance_to(hero_aim());
    EXPECT_LE(d, expected[i]) << i;
    EXPECT_GT(d, expected[i] * 0.8) << i << " stops near its distance, not on the hero";
    EXPECT_EQ(list[i]->speed, 0.0);
  }
}

TEST_F(FollowerTest, OrbitingFollowersKeepTenPixelsAndShareTheCircle) {
  const struct {
    int n;
    std::vector<double> degrees;
  } cases[] = {{1, {360}}, {2, {180, 360}}, {3, {120, 240, 360}}, {7, {51, 102, 154, 205, 257, 308, 360}}};
  for (const auto& c : cases) {
    for (FollowerBase* f : followers()) f->queue_free();
    hero->circle_baby_list.clear();
    frame();
    for (int i = 0; i < c.n; ++i) wear("b-t-300045");
    ASSERT_EQ(static_cast<int>(hero->circle_baby_list.size()), c.n);
    EXPECT_EQ(hero->circle_baby_count(), c.n);
    for (int i = 0; i < c.n; ++i) {
      auto* f = dynamic_cast<NutBabyFollower*>(hero->circle_baby_list[static_cast<size_t>(i)].get());
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->stop_distance, 10);
      EXPECT_EQ(rotation_degrees_of(f), c.degrees[static_cast<size_t>(i)]) << c.n << " nuts, nut " << i;
    }
    // Orbiters do not count as trailing ones.
    EXPECT_EQ(round_of(hero->entity_id).follow_baby_count, 0);
  }
}

// One follow step of a follower `factor` stop distances from the hero's aim point, with
// `speed` before the step.
TEST_F(FollowerTest, TheFollowStepRestsWithinItsDistanceKeepsItsSpeedUpTo1Point5AndSpeedsUpBeyond) {
  const struct {
    double factor;
    double speed_before;
    double speed_after;
  } cases[] = {
      {0.5, 3, 0}, {1.0, 3, 0}, {1.2, 3, 3}, {1.5, 3, 3}, {1.6, 3, 3.5}, {2.0, 3, 3.5}, {2.5, 3, 4}, {2.5, 0, 1},
  };
  const double stop = 100;
  const double dt = 1.0 / 60;
  for (const auto& c : cases) {
    auto f = std::make_unique<FollowerBase>(FollowerKind::nut);
    f->setup(hero, static_cast<int>(stop));
    f->set_global_position(hero_aim() + eng::Vec2{c.factor * stop, 0});
    f->speed = c.speed_before;
    FollowerBase* raw = gd().babylayer->add_child(std::move(f));
    frame();
    const double d = c.factor * stop;
    const double moved = c.factor <= 1.0 ? 0.0 : dt * c.speed_after * d / stop;
    EXPECT_DOUBLE_EQ(raw->speed, c.speed_after) << c.factor;
    EXPECT_NEAR(raw->global_position().distance_to(hero_aim()), d - moved, 1e-9) << c.factor;
    raw->queue_free();
    frame();
  }
  // A step longer than the gap ends on the aim point, never past it.
  auto f = std::make_unique<FollowerBase>(FollowerKind::nut);
  f->setup(hero, 100);
  f->set_global_position(hero_aim() + eng::Vec2{300, 0});
  f->speed = 100000;
  FollowerBase* raw = gd().babylayer->add_child(std::move(f));
  frame();
  EXPECT_NEAR(raw->global_position().distance_to(hero_aim()), 0.0, 1e-9);
}

TEST_F(FollowerTest, TheDetectionListHoldsEnemiesInReachAndNeverAFreedOne) {
  wear("b-t-400010");
  frame();
  FollowerBase* f = followers().front();
  TestFighter* near = make_enemy(f->global_position() + eng::Vec2{200, 0});
  TestFighter* far = make_enemy(f->global_position() + eng::Vec2{3000, 0});
  TestFighter* other = make_enemy(f->global_position() + eng::Vec2{0, 300});
  frame(2);
  ASSERT_EQ(f->enemies.size(), 2u);
  EXPECT_EQ(f->enemies[0].get(), near);
  EXPECT_EQ(f->enemies[1].get(), other);
  // A dying enemy stays until its node is freed.
  near->is_destroyed = true;
  frame();
  EXPECT_EQ(f->enemies.size(), 2u);
  near->queue_free();
  frame(2);
  ASSERT_EQ(f->enemies.size(), 1u);
  EXPECT_EQ(f->enemies[0].get(), other);
  // Walking out takes it off; a body outside "ENEMY" never joins.
  other->set_global_position(f->global_position() + eng::Vec2{0, 3000});
  far->remove_from_group("ENEMY");
  far->set_global_position(f->global_position() + eng::Vec2{100, 0});
  frame(2);
  EXPECT_TRUE(f->enemies.empty());
}

// --- the laser

TEST_F(FollowerTest, TheLaserChargesThenStrikesOnceForAQuarterOfTheHerosMaximumHitPoints) {
  wear("b-t-500014");  // atk_cd 2, damage_rate 0.25
  frame();
  auto* laser = first_follower<LaserBabyFollower>();
  ASSERT_NE(laser, nullptr);
  EXPECT_EQ(laser->atk_cd, 2.0);
  EXPECT_EQ(laser->damage_rate, 0.25);
  TestFighter* mob = make_enemy(laser->global_position() + eng::Vec2{400, 0});
  // The cycle starts past 2 s; the beam leaves 1.6 s into the charge.
  seconds(3.5);
  EXPECT_EQ(hp_of(mob), 1000) << "still charging";
  EXPECT_TRUE(effects<LaserBabyBullet>().empty());
  seconds(0.3);
  EXPECT_EQ(hp_of(mob), 1000 - 250);
  seconds(0.5);
  EXPECT_EQ(hp_of(mob), 1000 - 250) << "struck once however long the beam stands";
  EXPECT_TRUE(effects<LaserBabyBullet>().empty()) << "the beam ended after 0.3 s";
}

TEST_F(FollowerTest, ALaserWithNobodyInReachChargesAndFiresNothing) {
  wear("b-t-500014");
  seconds(4);
  auto* laser = first_follower<LaserBabyFollower>();
  ASSERT_NE(laser, nullptr);
  EXPECT_TRUE(effects<LaserBabyBullet>().empty());
  EXPECT_LT(laser->atk_delta_sum(), 2.1) << "the clock restarted at the cycle";
}

// A source the beam hangs on, moved by the test.
class Muzzle : public eng::Node2D, public BeamSource {
 public:
  eng::Vec2 beam_origin() const override { return global_position(); }
};

TEST_F(FollowerTest, ABeamKeepsItsFarEndStrikesWhoIsInItOnceAndWhoWalksInLater) {
  Muzzle* m = room->make_child<Muzzle>();
  m->set_global_position({0, 0});
  TestFighter* inside = make_enemy({500, 0});
  TestFighter* later = make_enemy({700, 400});
  std::unique_ptr<LaserBabyBullet> beam = build_laser_baby_bullet();
  const eng::EntityId id = beam->setup(hero->entity_id, "max_hp", 0.1, m, {1000, 0});
  EXPECT_NE(id, eng::kNoEntity);
  LaserBabyBullet* b = gd().effectlayer->add_child(std::move(beam));
  frame(3);
  EXPECT_EQ(inside->taken.size(), 1u);
  EXPECT_EQ(hp_of(inside), 1000 - 100);
  // The shooter moves: the near end follows, the far end stays.
  m->set_global_position({0, 60});
  frame();
  EXPECT_EQ(b->near_end(), (eng::Vec2{0, 60}));
  EXPECT_EQ(b->end_point, (eng::Vec2{1000, 0}));
  // 0.2 s in, the other one walks into the segment.
  frame(6);
  later->set_global_position({700, 20});
  frame(2);
  EXPECT_EQ(later->taken.size(), 1u);
  EXPECT_EQ(later->flashes, std::vector<std::string>{"max_hp"}) << "the hit flash of the beam's damage type";
  seconds(0.5);
  EXPECT_EQ(inside->taken.size(), 1u);
  EXPECT_EQ(later->taken.size(), 1u);
  EXPECT_TRUE(effects<LaserBabyBullet>().empty());
}

// --- the poison follower

TEST_F(FollowerTest, APoisonSporeBurstsIntoABlastOnTheFirstEnemyItTouches) {
  TestFighter* mob = make_enemy({400, 0});
  std::unique_ptr<PoisonBabyBullet> spore = build_poison_baby_bullet();
  spore->setup({1, 0}, hero->entity_id, eng::kNoEntity, "poison_damage", {0, 0}, 800);
  spore->set_hitbox_cfg(DamageEventType::HIT_EVENT, 0.5);
  gd().effectlayer->add_child(std::move(spore));
  ASSERT_TRUE(run_until([&] { return !effects<BuffBomb>().empty(); }, 60));
  EXPECT_TRUE(effects<PoisonBabyBullet>().empty()) << "the spore ends at its burst";
  seconds(0.5);
  EXPECT_EQ(hp_of(mob), 1000 - 20) << "the blast: 40 poison damage x 0.5, once";
  EXPECT_TRUE(effects<BuffBomb>().empty()) << "a blast without buffs ends at 0.3 s";
}

TEST_F(FollowerTest, APoisonSporeThatTouchesNobodyEndsAfter800PixelsWithoutABurst) {
  std::unique_ptr<PoisonBabyBullet> spore = build_poison_baby_bullet();
  spore->setup({0, 1}, hero->entity_id, eng::kNoEntity, "poison_damage", {0, 0}, 800);
  spore->set_hitbox_cfg(DamageEventType::HIT_EVENT, 0.5);
  PoisonBabyBullet* s = gd().effectlayer->add_child(std::move(spore));
  eng::NodeRef<PoisonBabyBullet> ref(s);
  frame(59);
  ASSERT_TRUE(ref.valid());
  EXPECT_NEAR(s->global_position().y, 800.0 * 59 / 60, 1e-6);
  frame(3);
  EXPECT_FALSE(ref.valid());
  EXPECT_TRUE(effects<BuffBomb>().empty());
}

TEST_F(FollowerTest, ThePoisonFollowerThrowsAtItsTargetOrWhereTheTargetWasWhenItIsGone) {
  wear("b-t-400011");  // atk_cd 1.5, damage_rate 0.5
  frame();
  auto* poison = first_follower<PoisonBabyFollower>();
  ASSERT_NE(poison, nullptr);
  TestFighter* mob = make_enemy(poison->global_position() + eng::Vec2{0, 400});
  // The cycle past 1.5 s, the throw 1.6 s later, the flight and the blast.
  seconds(4);
  EXPECT_EQ(hp_of(mob), 1000 - 20);

  // A target freed during the wind-up, nobody else in reach: the spore flies at the point
  // first taken.
  const eng::Vec2 aim = mob->aim_position;
  ASSERT_TRUE(run_until([&] { return poison->sprite()->get_current(1) != nullptr; }));
  mob->queue_free();
  ASSERT_TRUE(run_until([&] { return !effects<PoisonBabyBullet>().empty(); }, 200));
  PoisonBabyBullet* s = effects<PoisonBabyBullet>().front();
  EXPECT_NEAR(s->direction.dot(poison->beam_origin().direction_to(aim)), 1.0, 1e-3);
}

// --- the ranged follower

TEST_F(FollowerTest, TheRangedFollowerShootsAFollowerBulletForHalfTheRangedDamage) {
  wear("b-t-400010");  // atk_cd 1, damage_rate 0.5
  frame();
  auto* ranged = first_follower<RangedBabyFollower>();
  ASSERT_NE(ranged, nullptr);
  seconds(1.5);
  EXPECT_TRUE(effects<RangeBabyBullet>().empty()) << "nobody in reach: no shot";
  TestFighter* mob = make_enemy(ranged->global_position() + eng::Vec2{300, -300});
  ASSERT_TRUE(run_until([&] { return !effects<RangeBabyBullet>().empty(); }, 90));
  RangeBabyBullet* shot = effects<RangeBabyBullet>().front();
  EXPECT_EQ(shot->bullet()->from_attr_entity_id, hero->entity_id);
  EXPECT_EQ(shot->bullet()->damage_type, "ranged_damage");
  EXPECT_EQ(shot->battle_damage_type, DamageEventType::EXTEND_DAMAGE);
  EXPECT_EQ(shot->damage_const_rate, 0.5);
  ASSERT_TRUE(run_until([&] { return !mob->taken.empty(); }, 60));
  EXPECT_EQ(hp_of(mob), 1000 - 20);
}

// --- the melee follower

TEST_F(FollowerTest, TheMeleeFollowerEngagesOnlyOnceItLagsThenStrikesEverySecond) {
  wear("b-t-300047");  // atk_cd 1, damage_rate 0.5
  frame();
  auto* melee = first_follower<MeleeBabyFollower>();
  ASSERT_NE(melee, nullptr);
  TestFighter* mob = make_enemy(melee->global_position() + eng::Vec2{150, 0});
  seconds(2);
  EXPECT_EQ(melee->state, 0) << "resting near a standing hero it seeks nothing";
  EXPECT_EQ(hp_of(mob), 1000);
  // The hero steps away: the follower lags, locks the enemy and closes on it.
  hero->set_global_position(hero->global_position() + eng::Vec2{-300, 0});
  ASSERT_TRUE(run_until([&] { return melee->state == 2; }, 120));
  EXPECT_EQ(melee->target.get(), mob);
  // In the strike state it sits on the target and opens its carrier every second.
  const int strikes_before = static_cast<int>(mob->taken.size());
  seconds(3.05);
  EXPECT_EQ(static_cast<int>(mob->taken.size()) - strikes_before, 3);
  EXPECT_EQ(hp_of(mob), 1000 - 20 * static_cast<double>(mob->taken.size()));
  EXPECT_EQ(melee->global_position(), mob->aim_position);
  // The carrier's blade shows only while its hitbox is open.
  const auto* look = melee->carrier()->find_child_of_type<StrikeLook>(false);
  ASSERT_NE(look, nullptr);
  int shown = 0;
  for (int i = 0; i < 60; ++i) {
    frame();
    EXPECT_EQ(look->visible(), !melee->carrier()->hitbox()->disabled());
    shown += look->visible() ? 1 : 0;
  }
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 30);
}

TEST_F(FollowerTest, TheMeleeFollowerKeepsATargetThatWalksOutAndFollowsAgainOnceItIsGone) {
  wear("b-t-300047");
  frame();
  auto* melee = first_follower<MeleeBabyFollower>();
  ASSERT_NE(melee, nullptr);
  TestFighter* mob = make_enemy(melee->global_position() + eng::Vec2{300, 0});
  hero->set_global_position(hero->global_position() + eng::Vec2{-300, 0});
  ASSERT_TRUE(run_until([&] { return melee->state != 0; }, 60));
  // Far beyond the detection area: still the target, approached.
  mob->set_global_position(mob->global_position() + eng::Vec2{2000, 0});
  frame(3);
  EXPECT_TRUE(melee->enemies.empty());
  EXPECT_EQ(melee->target.get(), mob);
  EXPECT_EQ(melee->state, 1);
  mob->queue_free();
  frame(2);
  EXPECT_EQ(melee->state, 0);
  EXPECT_FALSE(melee->target.valid());
  EXPECT_EQ(melee->sprite()->get_current(0)->animation_name(), "idle");
}

// --- the nurse

TEST_F(FollowerTest, TheNurseHealsInBattleWithinItsRangeOnly) {
  const struct {
    const char* what;
    bool battle;
    double range;
    double healed;
  } cases[] = {{"in battle, in range", true, 600, 5}, {"between stages", false, 600, 0}, {"out of range", true, 50, 0}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string key = eng::cat("t-nurse-", n++);
    add_follower_row(key, {{"tscn", "follower/nurse_baby/nurse_baby_follower"},
                           {"baby_type", "follow"},
                           {"atk_cd", 3.0},
                           {"heal_list", {5}},
                           {"heal_range", c.range}});
    for (FollowerBase* f : followers()) f->queue_free();
    frame();
    round_of(hero->entity_id).follow_baby_count = 0;
    wear(key);
    attr_of(hero->entity_id).attr.set(Attr::hp, 100);
    challenge().battle_status = c.battle;
    seconds(3.1);
    EXPECT_EQ(attr_of(hero->entity_id).hp(), 100 + c.healed) << c.what;
    bool shown = false;
    for (const auto& e : gd().effectlayer->children()) shown = shown || dynamic_cast<HealEffect*>(e.get());
    EXPECT_EQ(shown, c.healed > 0) << c.what;
    challenge().battle_status = true;
  }
}

// --- the slow follower

TEST_F(FollowerTest, TheSlowFollowerDropsItsSlowingAreaInBattleOnly) {
  wear("b-t-300044");  // atk_cd 3
  frame();
  auto* slow = first_follower<SlowBabyFollower>();
  ASSERT_NE(slow, nullptr);
  TestFighter* mob = make_enemy(slow->global_position() + eng::Vec2{150, 0});
  attr_of(mob->entity_id).attr.set(Attr::speed, 0);
  challenge().battle_status = false;
  seconds(3.5);
  EXPECT_TRUE(effects<EnemyBuffHost>().empty()) << "between stages no area";
  EXPECT_FALSE(buffs_of(mob->entity_id).has("b-t-3000440"));
  // Back in battle the clock has long passed: the area comes at once.
  challenge().battle_status = true;
  frame(2);
  ASSERT_EQ(effects<EnemyBuffHost>().size(), 1u);
  EXPECT_EQ(slow->state, 1);
  frame(3);
  EXPECT_TRUE(buffs_of(mob->entity_id).has("b-t-3000440"));
  EXPECT_EQ(attr_of(mob->entity_id).attr.get(Attr::speed), -30);
  seconds(0.6);
  EXPECT_TRUE(effects<EnemyBuffHost>().empty()) << "the area lasts half a second";
}

// --- the nut

TEST_F(FollowerTest, TheNutSwingsRoundTheHeroAndBlocksEnemyBullets) {
  wear("b-t-300045");
  frame();
  auto* nut = first_follower<NutBabyFollower>();
  ASSERT_NE(nut, nullptr);
  const double before = nut->rotation();
  frame(10);
  EXPECT_NEAR(nut->rotation() - before, 0.3, 1e-9);
  // An enemy bullet's box meeting the nut's body gets a touch without damage.
  auto box = std::make_unique<Hitbox>("EnemyShot", HitSide::enemy);
  box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{10});
  Hitbox* shot = room->add_child(std::move(box));
  shot->setup({.damage_type = "ranged_damage", .damage_event_type = DamageEventType::ENEMY_BULLET_DAMAGE});
  std::vector<DamageEvent> answers;
  shot->hit_target.connect(shot, [&](const DamageEvent& e) { answers.push_back(e); });
  shot->set_global_position(nut->hurtbox()->global_position());
  const double hp = attr_of(hero->entity_id).hp();
  frame(2);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].event_type, DamageEventType::HIT_EVENT);
  EXPECT_EQ(answers[0].damage_value(), 0);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), hp);
}

// --- the run's teardown

TEST_F(FollowerTest, FollowersOutliveStagePassesAndEndWithTheRun) {
  wear("b-t-400010");
  wear("b-t-300047");
  wear("b-t-300045");
  frame();
  ASSERT_EQ(followers().size(), 3u);
  // A stage pass sweeps the effect layers only.
  clear_layer(gd().effectlayer.get());
  clear_layer(gd().under_effect_layer.get());
  frame(2);
  EXPECT_EQ(followers().size(), 3u);
  challenge().reset_game();
  frame(2);
  EXPECT_TRUE(followers().empty());
}

// --- treasures

// Until the item records exist, wearing a treasure still does what it does; only its
// count is not kept.
TEST_F(FollowerTest, ATreasureWornWithoutItemRecordsAddsItsAttributesAndBringsItsFollower) {
  set_player_items_port(nullptr);
  const double max_hp = attr_of(hero->entity_id).attr.get(Attr::max_hp);
  eng::log::Capture log;
  player_items().wear_treasure(hero->entity_id, "t-100101");  // max_hp +3
  player_items().wear_treasure(hero->entity_id, "t-100101");
  player_items().wear_treasure(hero->entity_id, "t-400010");  // a ranged follower
  player_items().wear_treasure(hero->entity_id, "t-nothing");
  frame();
  EXPECT_EQ(attr_of(hero->entity_id).attr.get(Attr::max_hp), max_hp + 6);
  EXPECT_TRUE(buffs_of(hero->entity_id).has("b-t-400010"));
  ASSERT_EQ(followers().size(), 1u);
  EXPECT_EQ(followers().front()->kind(), FollowerKind::ranged);
  EXPECT_EQ(log.count("t-nothing (no treasure row)"), 1);
}

// --- rows a follower cannot be made from

TEST_F(FollowerTest, ARowWithoutAScenePartOrSettingMakesNothingAndSaysSoOnce) {
  const struct {
    const char* key;
    Json args;
    const char* said;
  } cases[] = {
      {"t-bad-noscene", {{"baby_type", "follow"}, {"atk_cd", 1.0}}, "names no follower scene"},
      {"t-bad-scene",
       {{"tscn", "follower/none/none"}, {"baby_type", "follow"}},
       "no follower scene at 'follower/none/none'"},
      {"t-bad-kind", {{"tscn", "follower/nut_baby/nut_baby_follower"}, {"baby_type", "square"}}, "'square'"},
      {"t-bad-key",
       {{"tscn", "follower/ranged_baby/ranged_baby_follower"}, {"baby_type", "follow"}, {"atk_cd", 1.0}},
       "'damage_rate' is missing"},
      {"t-bad-list",
       {{"tscn", "follower/nurse_baby/nurse_baby_follower"},
        {"baby_type", "follow"},
        {"atk_cd", 1.0},
        {"heal_list", "12"},
        {"heal_range", 100}},
       "'heal_list' is not a list of numbers"},
  };
  for (const auto& c : cases) {
    add_follower_row(c.key, c.args);
    eng::log::Capture log;
    wear(c.key);
    wear(c.key);
    frame();
    EXPECT_TRUE(followers().empty()) << c.key;
    EXPECT_EQ(round_of(hero->entity_id).follow_baby_count, 0) << c.key;
    EXPECT_TRUE(hero->circle_baby_list.empty()) << c.key;
    EXPECT_EQ(log.count(c.said), 1) << c.key << " in:\n" << log.text;
    EXPECT_EQ(log.count("is not defined"), 0) << c.key;
  }
  // A follower row on anyone but the hero makes nothing either.
  TestFighter* mob = make_enemy({500, 500});
  eng::log::Capture log;
  buffs_of(mob->entity_id).set_by_cfg({"b-t-400010"}, mob->entity_id);
  buffs_of(mob->entity_id).set_by_cfg({"b-t-400010"}, mob->entity_id);
  frame();
  EXPECT_TRUE(followers().empty());
  EXPECT_EQ(log.count("buff b-t-400010 is not held by the hero"), 1) << log.text;
}

}  // namespace
