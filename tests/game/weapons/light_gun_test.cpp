// The light gun: one beam per enemy its search returns; a beam's hits grow by a fixed step
// per tick (at most one tick a frame), go back to the first rate on a new target, and its
// chain links stay within attached_count, one per other enemy; beams end with their age or
// their weapon, hidden or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fight_fixture.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/laser_bullet.h"
#include "game/weapons/light_gun.h"

using namespace fight_test;
using namespace kel;

namespace {

// gun() builds a weapon row from a Cfg and the tests attack by hand, then read beams, links and
// the damage the enemies took. One hero serves a whole test, so a test that loops over cases sets
// his attributes anew and clears the stage each time.
class LightGunTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    hero = make_player(attrs({{Attr::hit_rate, 100}}));
  }
  // With the fixed weapon damage of 100, rates read as damage: a first rate of 0.5 hits for 50 and
  // each step of 0.1 adds 10. Tests name just the values they depend on.
  struct Cfg {
    double bullet_count = 1, alive_time = 2.0, effect_cd = 0.3, effect_speed = 1.0;
    double init_rate = 0.5, effect_incr = 0.1, attached_count = 0;
    double init_attached_rate = 0.3, effect_attached_incr = 0.05;
  };
  LightGun* gun(const Cfg& c, double reach = 600) {
    auto* g = dynamic_cast<LightGun*>(mount(add_weapon_row("w-test-light-" + std::to_string(++rows_),
                                                           "weapons/light_gun/light_gun",
                                                           // The test attacks; the fire cycle never does.
                                                           {{"cd", 1000.0},
                                                            {"atk_range", reach},
                                                            {"weapon_damage", 100.0},
                                                            {"bullet_count", c.bullet_count},
                                                            {"alive_time", c.alive_time},
                                                            {"effect_cd", c.effect_cd},
                                                            {"effect_speed", c.effect_speed},
                                                            {"init_rate", c.init_rate},
                                                            {"effect_incr", c.effect_incr},
                                                            {"attached_count", c.attached_count},
                                                            {"init_attached_rate", c.init_attached_rate},
                                                            {"effect_attached_incr", c.effect_attached_incr}}),
                                            hero->entity_id));
    // An EXPECT because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_NE(g, nullptr);
    // The two ranges are separate: shape_radius bounds the search for enemies, while real_distance
    // becomes the beam's leash. Both are set by hand because the test attacks without waiting for
    // the fire cycle.
    g->shape_radius = reach;
    fire_of(g->entity_id).real_distance = static_cast<int>(reach);
    return g;
  }
  std::vector<LaserBulletAttached*> links() { return shots<LaserBulletAttached>(); }
  int rows_ = 0;
  TestFighter* hero = nullptr;
};

TEST_F(LightGunTest, AnAttackLaysOneBeamOnEachEnemyItsSearchReturns) {
  // The beam count is the smaller of the bullets, row plus owner, and the enemies in range: 2 + 1
  // bullets with 5 enemies give 3 beams, 3 + 0 bullets with 2 enemies give 2.
  const struct {
    double bullets, ranged;
    int enemies_in_range;
    size_t beams;
  } cases[] = {{1, 0, 3, 1}, {2, 1, 5, 3}, {3, 0, 2, 2}, {1, 0, 0, 0}};
  for (const auto& c : cases) {
    attr_of(hero->entity_id).attr.set(Attr::ranged_bullet_count, c.ranged);
    Cfg cfg;
    cfg.bullet_count = c.bullets;
    LightGun* g = gun(cfg, 500);
    std::vector<TestFighter*> mobs;
    // Even the fifth enemy, at (360, 240), is about 433 px away and so within the search of 500.
    for (int i = 0; i < c.enemies_in_range; ++i) mobs.push_back(sturdy({200.0 + 40 * i, 60.0 * i}));
    TestFighter* far = sturdy({900, 0});  // outside the search
    // With no enemy in range the attack is still handed the far one, and no beam may come of it:
    // beams follow the search, not the argument.
    g->atk(mobs.empty() ? far : mobs.front());
    const auto beams = shots<LaserBullet>();
    ASSERT_EQ(beams.size(), c.beams) << c.bullets << "+" << c.ranged;
    // A set folds duplicates, so two beams on one enemy would make it smaller than the beam count.
    std::set<eng::Node*> targets;
    for (LaserBullet* b : beams) {
      targets.insert(b->enemy_node.get());
      EXPECT_NE(b->enemy_node.get(), far);
      EXPECT_DOUBLE_EQ(b->distance, 500) << "the leash is the range at the attack";
    }
    EXPECT_EQ(targets.size(), c.beams) << "one beam per enemy";
    g->weapon_free();
    take_away(mobs);
    // The far enemy is not in mobs and has to be removed separately, or it would pile up over the
    // cases.
    take_away({far});
    frame(2);
    EXPECT_TRUE(shots<LaserBullet>().empty()) << "beams end with their weapon";
  }
}

TEST_F(LightGunTest, ABeamHitsOnArmingAndAtEveryTickAtARateGrownByTheStep) {
  const struct {
    const char* name;
    Cfg cfg;
    double owner_effect_speed;
    // The arming hit comes first, then one per tick. Ticks of 0.3 s in 2 s fall at 0.3 to 1.8, so
    // 1 + 6 hits from 50 to 110. With the owner's effect speed of 1 the tick is 0.15 s, which
    // again gives 1 + 6 hits in 1 s.
    std::vector<int64_t> expect;
  } cases[] = {
      {"0.3 s ticks over 2 s", {.alive_time = 2.0, .effect_cd = 0.3}, 0, {50, 60, 70, 80, 90, 100, 110}},
      {"the owner's effect speed halves the tick",
       {.alive_time = 1.0, .effect_cd = 0.3, .init_rate = 1.0, .effect_incr = 0.5},
       1,
       {100, 150, 200, 250, 300, 350, 400}},
      {"no growth", {.alive_time = 1.0, .effect_cd = 0.4, .init_rate = 0.8, .effect_incr = 0}, 0, {80, 80, 80}},
  };
  for (const auto& c : cases) {
    attr_of(hero->entity_id).attr.set(Attr::effect_speed, c.owner_effect_speed);
    LightGun* g = gun(c.cfg);
    TestFighter* mob = sturdy({300, 0});
    g->atk(mob);
    // The extra half second would reveal hits landing after the beam's end.
    seconds(c.cfg.alive_time + 0.5);
    EXPECT_EQ(damages(mob), c.expect) << c.name;
    EXPECT_TRUE(shots<LaserBullet>().empty()) << c.name << ": the beam ended with its age";
    g->weapon_free();
    take_away({mob});
    frame();
  }
}

TEST_F(LightGunTest, ATickShorterThanAFrameGivesAtMostOneMoreHitPerFrame) {
  // Ticks of 0.001 s would fit 500 times into 0.5 s; one per frame leaves about 30, plus the
  // arming hit. The bounds allow one frame of rounding.
  LightGun* g = gun({.alive_time = 0.5, .effect_cd = 0.001, .effect_incr = 0});
  TestFighter* mob = sturdy({300, 0});
  g->atk(mob);
  seconds(1.0);
  EXPECT_GE(mob->taken.size(), 29u);
  EXPECT_LE(mob->taken.size(), 31u) << "0.5 s of frames, one tick each, plus the arming hit";
}

TEST_F(LightGunTest, ATargetBeyondTheLeashIsDroppedAndTheNextStartsAtTheFirstRateWithNewLinks) {
  LightGun* g = gun({.alive_time = 3.0, .effect_cd = 0.2, .attached_count = 1}, 450);
  // The beam takes the gun's nearest enemy: A.
  TestFighter* a = sturdy({200, 0});
  // B is about 292 px away: farther than A, yet inside the leash of 450, so it is linked first and
  // can become the next target.
  TestFighter* b = sturdy({250, 150});
  g->atk(a);
  // Ticks at 0.2, 0.4 and 0.6 s raise the rate from 0.5 to about 0.8, so the later return to 0.5
  // is visible.
  seconds(0.7);
  ASSERT_EQ(shots<LaserBullet>().size(), 1u);
  LaserBullet* beam = shots<LaserBullet>().front();
  ASSERT_EQ(beam->enemy_node.get(), a);
  ASSERT_EQ(links().size(), 1u);
  EXPECT_EQ(links().front()->enemy_node.get(), b);
  EXPECT_GT(beam->hitbox()->desc.damage_const_rate, 0.5) << "grown by the ticks";
  // The id is kept, not a pointer, because the link is expected to be gone when it is looked up
  // again.
  const eng::EntityId old_link = beam->attached_lines.front();
  // A walks out of the leash (and of the search).
  a->set_position({600, 0});
  // aim_position is a field of its own and is moved along with the node.
  a->aim_position = a->global_position();
  // B was already being hit through the link, so only hits beyond this count can come from the
  // beam.
  const size_t b_hits = b->taken.size();
  frame();
  EXPECT_EQ(beam->enemy_node.get(), b);
  EXPECT_NEAR(beam->hitbox()->desc.damage_const_rate, 0.5, 1e-9) << "back to the first rate";
  EXPECT_EQ(reg().find(old_link), nullptr) << "the old link ended";
  frame(2);
  ASSERT_GT(b->taken.size(), b_hits);
  EXPECT_EQ(b->taken.back().damage_value(), 50);
}

TEST_F(LightGunTest, ChainLinksStayWithinTheCountOnePerOtherEnemy) {
  const struct {
    const char* name;
    double attached_count;
    int others_at_first;
    int others_later;  // arriving after a few frames
    size_t links;
  } cases[] = {
      {"no links", 0, 3, 0, 0},
      {"two wanted, one other enemy: it is linked once", 2, 1, 0, 1},
      {"two wanted, a second enemy comes later", 2, 1, 1, 2},
      {"three wanted among five", 3, 5, 0, 3},
      {"three wanted, none there", 3, 0, 0, 0},
  };
  for (const auto& c : cases) {
    LightGun* g = gun({.alive_time = 3.0, .attached_count = c.attached_count});
    // The nearest enemy takes the beam; the others are farther.
    TestFighter* target = sturdy({150, 0});
    std::vector<TestFighter*> made{target};
    // These stand at least 250 px away against the target's 150, so the beam's choice is fixed.
    // The fifth, at (350, 200), is still within the reach of 600.
    for (int i = 0; i < c.others_at_first; ++i) made.push_back(sturdy({150.0 + 50 * i, 200.0}));
    g->atk(target);
    frame(5);
    // The latecomer is about 224 px away, also farther than the target, so it gains a link without
    // drawing the beam over.
    for (int i = 0; i < c.others_later; ++i) made.push_back(sturdy({-200.0, 100.0 + 60 * i}));
    frame(5);
    const auto made_links = links();
    ASSERT_EQ(made_links.size(), c.links) << c.name;
    ASSERT_EQ(shots<LaserBullet>().size(), 1u);
    // The beam's own list must agree with the live link nodes: an ended link may not linger in it,
    // nor a live one be absent.
    EXPECT_EQ(shots<LaserBullet>().front()->attached_lines.size(), c.links) << c.name;
    std::set<eng::Node*> linked;
    for (LaserBulletAttached* l : made_links) {
      EXPECT_NE(l->enemy_node.get(), target) << c.name << ": the beam's own target is not linked";
      EXPECT_EQ(l->start_node.get(), target) << c.name;
      linked.insert(l->enemy_node.get());
    }
    EXPECT_EQ(linked.size(), c.links) << c.name << ": no enemy linked twice";
    g->weapon_free();
    take_away(made);
    frame(2);
    EXPECT_TRUE(links().empty()) << c.name;
  }
}

TEST_F(LightGunTest, LinksAreExtensionHitsThatNeverCritAndGrowByTheirOwnStep) {
  // A crit chance of 100 makes the contrast plain: the beam's hit crits while the links' hits do
  // not.
  attr_of(hero->entity_id).attr.set(Attr::crit_rate, 100);
  LightGun* g = gun({.alive_time = 1.0, .effect_cd = 0.3, .attached_count = 1});
  TestFighter* target = sturdy({200, 0});
  TestFighter* other = sturdy({250, 200});
  g->atk(target);
  seconds(1.2);
  // Guards the three indexed reads below.
  ASSERT_GE(other->taken.size(), 3u);
  for (const DamageEvent& e : other->taken) EXPECT_FALSE(e.is_crit);
  // 100 x 0.3, then + 0.05 a tick.
  EXPECT_EQ(other->taken[0].damage_value(), 30);
  EXPECT_EQ(other->taken[1].damage_value(), 35);
  EXPECT_EQ(other->taken[2].damage_value(), 40);
  EXPECT_TRUE(target->taken.front().is_crit) << "the main beam's hits are weapon hits";
}

TEST_F(LightGunTest, ABeamWithNobodyInRangeHidesAndStillEndsWithItsAge) {
  LightGun* g = gun({.alive_time = 1.0});
  TestFighter* mob = sturdy({300, 0});
  g->atk(mob);
  frame();
  ASSERT_EQ(shots<LaserBullet>().size(), 1u);
  // A checked reference, because the beam ends during the test and a raw pointer would then
  // dangle.
  eng::NodeRef<LaserBullet> beam(shots<LaserBullet>().front());
  // No other enemy is in range, so the beam cannot move on to a new target and has to hide.
  mob->_destroy();
  frame(2);
  ASSERT_TRUE(beam.valid());
  EXPECT_FALSE(beam->visible());
  // Hiding alone would not stop hits; the hitbox has to be off as well.
  EXPECT_TRUE(beam->hitbox()->disabled());
  // Together with the frames already run this passes 1 s, so the age must have kept counting while
  // the beam was hidden.
  seconds(1.0);
  EXPECT_FALSE(beam.valid());
}

}  // namespace
