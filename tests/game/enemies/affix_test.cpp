// Elite affixes: the doubled hit points and each trait's numbers at a few stage levels, one
// or two traits by difficulty, the label and the bar, the event traits' pace (cannon every
// 4 s, one spark ring per 3 s, healing every second, a shot at death) and an over-long list.
#include "game/enemies/affix.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/enemies/enemy_fixture.h"
#include "game/projectiles/enemy/death_bullet.h"
#include "game/projectiles/enemy/explosion_bullet.h"
#include "game/projectiles/enemy/sparkle.h"
#include "game/projectiles/projectile.h"
#include "game/view/placeholders.h"

namespace enemy_test {
namespace {

using kel::Affix;
using kel::AffixType;
using kel::Enemy;

class AffixTest : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    kel::register_projectile_scenes(eng::scenes());
    // The record of messages already given is shared by all Affix objects, so without this an
    // earlier test could swallow the one message that the last test counts.
    Affix::clear_reported();
    layer = services->gd().effectlayer.get();
    layer->child_entered_tree.connect(layer, [this](eng::Node* n) {
      sparkles += dynamic_cast<kel::Sparkle*>(n) ? 1 : 0;
      shells += dynamic_cast<kel::ExplosionBullet*>(n) ? 1 : 0;
    });
  }
  // A standing elite with these traits (none: drawn) at stage level `level`.
  ProbeEnemy* elite(std::vector<AffixType> types, int level = 12, double hp = 100, eng::Vec2 at = {600, 0}) {
    auto e = kel::build_enemy<ProbeEnemy>(9999, {});
    // The affix is filled in before add(), because its effects are in place when that returns: the
    // tests read the changed attributes without running a frame.
    e->affix = std::make_unique<Affix>();
    e->affix->affix_types = std::move(types);
    e->affix->level = level;
    // Tenacious enough never to stagger, so that every hit is told at once.
    return add(std::move(e), args(100, 100, "stand", hp, 1e9), at);
  }
  // The pointers belong to the layer and may dangle after a later frame, so call this again
  // instead of keeping the result.
  template <class T>
  std::vector<T*> in_layer() {
    std::vector<T*> out;
    for (const auto& c : layer->children()) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }

  eng::Node2D* layer = nullptr;
  int sparkles = 0;  // entered the layer so far
  int shells = 0;
};

// Being elite alone turns 100 into 200, and each Sturdy doubles that again: one makes 400, two
// make 800. A trait listed twice thus counts twice, in the numbers and in the label.
TEST_F(AffixTest, EachTraitsAttributeNumbersOnAMonsterOf100HitPoints) {
  struct Case {
    std::vector<AffixType> types;
    double max_hp, damage_rate, damage_reduce;
    const char* label;
  } cases[] = {
      {{AffixType::Sturdy}, 400, 0, 0, "强壮"},
      {{AffixType::Sturdy, AffixType::Sturdy}, 800, 0, 0, "强壮 强壮"},
      {{AffixType::Agile}, 200, 0, 0, "迅捷"},
      {{AffixType::Deadly, AffixType::Deadly}, 200, 100, 0, "致命 致命"},
      {{AffixType::Resilient, AffixType::Cannon}, 200, 0, 0.3, "坚韧 大炮"},
  };
  for (const Case& c : cases) {
    ProbeEnemy* m = elite(c.types);
    const kel::C_RoleAttr* a = m->c_role_attr();
    EXPECT_EQ(a->get_attr(Attr::max_hp), c.max_hp) << c.label;
    EXPECT_EQ(a->hp(), c.max_hp) << c.label;
    EXPECT_EQ(a->attr.get(Attr::damage_rate), c.damage_rate) << c.label;
    EXPECT_DOUBLE_EQ(a->attr.get(Attr::damage_reduce), c.damage_reduce) << c.label;
    EXPECT_EQ(a->attr.get(Attr::speed), 0.0) << "Agile on a speed of 0 leaves 0";
    EXPECT_EQ(m->affix->label(), c.label);
    auto* text = m->get_node_as<kel::TagText>("HpProgressBar/AffixLabel");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, c.label);
    EXPECT_TRUE(text->visible());
    EXPECT_EQ(m->affix->shown_percent(), 100.0);
    m->queue_free();
    frame();
  }
  // On a speed of 25 (a speed buff), Agile makes 32.5.
  ProbeEnemy* m = elite({AffixType::Sturdy});
  m->c_role_attr()->attr.set(Attr::speed, 25);
  // Applied by hand to the value as it is now: 25 x 1.3 = 32.5. Being a factor, it left the speed
  // of 0 unchanged above.
  m->affix->process_affix(AffixType::Agile);
  EXPECT_DOUBLE_EQ(m->c_role_attr()->attr.get(Attr::speed), 32.5);
}

// Each damage is half the level plus a base of its own: 3 for desperate, 2 for cannon, 1 for
// spark. At level 12 this makes 9, 8 and 7, which the shots are checked against below. Halves are
// exact in binary, so EXPECT_EQ is enough.
TEST_F(AffixTest, TheGrowingDamageOfTheEventTraitsAtAFewStageLevels) {
  struct Case {
    int level;
    double desperate, cannon, spark;
  } cases[] = {{1, 3.5, 2.5, 1.5}, {12, 9, 8, 7}, {20, 13, 12, 11}};
  for (const Case& c : cases) {
    EXPECT_EQ(Affix::desperate_damage(c.level), c.desperate) << c.level;
    EXPECT_EQ(Affix::cannon_damage(c.level), c.cannon) << c.level;
    EXPECT_EQ(Affix::spark_damage(c.level), c.spark) << c.level;
  }
  // And what the shots carry at level 12.
  ProbeEnemy* e = elite({AffixType::Desperate, AffixType::Cannon}, 12);
  seconds(4.05);
  ASSERT_EQ(in_layer<kel::ExplosionBullet>().size(), 1u);
  EXPECT_EQ(in_layer<kel::ExplosionBullet>()[0]->damage_value, 8.0);
  ProbeEnemy* s = elite({AffixType::Spark}, 12, 100, {-600, 0});
  hit(s, 1);
  frame();
  ASSERT_EQ(in_layer<kel::Sparkle>().size(), 4u);
  EXPECT_EQ(in_layer<kel::Sparkle>()[0]->damage_value, 7.0);
  EXPECT_EQ(in_layer<kel::Sparkle>()[0]->_damage_type, kel::DamageEventType::ENEMY_SKILL_DAMAGE);
  // Damage equal to what is left kills the monster, which sets off the death shot. It stands at x
  // = 600, right of the hero, so the shot flies toward negative x.
  hit(e, e->c_role_attr()->hp());
  frame();
  ASSERT_EQ(in_layer<kel::DeathBullet>().size(), 1u);
  EXPECT_EQ(in_layer<kel::DeathBullet>()[0]->damage_value, 9.0);
  EXPECT_LT(in_layer<kel::DeathBullet>()[0]->direction.x, -0.99) << "at the hero";
}

// The traits are drawn at random, so the checks hold for any draw: the number of traits, one space
// between two names, and at least the doubled 200 hit points, which Sturdy can raise.
TEST_F(AffixTest, OneTraitBelowDifficulty5AndTwoFromItOn) {
  for (int diff : {1, 4, 5, 6}) {
    challenge().initial_status()["diff"] = diff;
    for (int i = 0; i < 8; ++i) {
      ProbeEnemy* e = elite({}, 12, 100, {600.0, -800.0 + 200 * i});
      const size_t want = diff >= 5 ? 2 : 1;
      EXPECT_EQ(e->affix->affix_types.size(), want) << diff;
      const std::string label = e->affix->label();
      EXPECT_EQ(static_cast<size_t>(std::count(label.begin(), label.end(), ' ')), want - 1) << label;
      EXPECT_EQ(e->c_role_attr()->get_attr(Attr::max_hp) >= 200, true);
      e->queue_free();
    }
    frame();
  }
}

TEST_F(AffixTest, ThreeHitsWithin3SecondsMakeOneSparkRingAndAHitAfterThemTheNext) {
  ProbeEnemy* e = elite({AffixType::Spark});
  frame();
  hit(e, 1);
  seconds(1.0);
  hit(e, 1);
  seconds(1.0);
  hit(e, 1);
  frame();
  EXPECT_EQ(sparkles, 4);
  // The hits so far fell at about 0, 1 and 2 s: the first sent out the ring of four, the other two
  // landed inside its 3 s pause. This wait passes the 3 s mark, so the next hit adds four more.
  seconds(1.05);
  hit(e, 1);
  frame();
  EXPECT_EQ(sparkles, 8);
}

TEST_F(AffixTest, CannonAndTenaciousKeepTheirOwnPacesAndTheBarFollowsTheHits) {
  // Both orders are tried because the two traits run on one monster with periods of 4 s and 1 s,
  // and neither may delay the other.
  for (auto order : {std::vector<AffixType>{AffixType::Cannon, AffixType::Tenacious},
                     std::vector<AffixType>{AffixType::Tenacious, AffixType::Cannon}}) {
    shells = 0;
    ProbeEnemy* e = elite(order, 12, 100);
    frame();
    hit(e, 100);  // 200 max: half
    EXPECT_EQ(e->affix->shown_percent(), 50.0);
    seconds(1.02);
    EXPECT_EQ(e->c_role_attr()->hp(), 120.0) << "10 % of the maximum a second";
    EXPECT_EQ(e->affix->shown_percent(), 50.0) << "the bar waits for the next hit";
    // 4.02 s in all: four heals of 20 give 100 + 80 = 180, and the cannon has passed its 4 s once.
    seconds(3.0);
    EXPECT_EQ(e->c_role_attr()->hp(), 180.0);
    EXPECT_EQ(shells, 1);
    // Four more heals would reach 260, so the maximum of 200 cuts them off; 8.02 s covers two
    // cannon periods.
    seconds(4.0);
    EXPECT_EQ(e->c_role_attr()->hp(), 200.0) << "capped at the maximum";
    EXPECT_EQ(shells, 2);
    hit(e, 1);
    EXPECT_EQ(e->affix->shown_percent(), 99.5);
    e->queue_free();
    seconds(1.0);
  }
}

// The budget here is two: the first two in list order stay and Deadly is dropped, as the damage
// rate of 0 shows. Both elites are over it, yet the message comes once.
TEST_F(AffixTest, MoreTraitsThanTheBudgetAreCutAndSaidOnce) {
  eng::log::Capture cap;
  for (int i = 0; i < 2; ++i) {
    ProbeEnemy* e = elite({AffixType::Sturdy, AffixType::Agile, AffixType::Deadly}, 12, 100, {600.0, 200.0 * i});
    EXPECT_EQ(e->affix->affix_types.size(), 2u);
    EXPECT_EQ(e->affix->label(), "强壮 迅捷");
    EXPECT_EQ(e->c_role_attr()->attr.get(Attr::damage_rate), 0.0);
  }
  EXPECT_EQ(cap.count("affixes"), 1);
}

}  // namespace
}  // namespace enemy_test
