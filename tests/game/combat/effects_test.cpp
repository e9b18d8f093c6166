// The small effect scenes of damage resolution: the explosion, the fire patch, the
// attribute indicator and the heal sparkle.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "game/combat/attr_down_effect.h"
#include "game/combat/explosion.h"
#include "game/combat/fire_effect.h"
#include "game/combat/heal_effect.h"
#include "game/combat/hitbox.h"
#include "game/core/gd.h"

using namespace combat_test;

namespace {

class EffectsTest : public CombatFixture {};

TEST_F(EffectsTest, AnExplosionStrikesWithItsActorsDamageAndOutlivesTheActor) {
  TestFighter* hero = make_player(attrs({{Attr::hp, 100}}), {0, 0});
  TestFighter* mob = make_monster(attrs({{Attr::melee_damage, 10}}), "normal", {2000, 0});
  mob->damage_value = 7;
  auto blast = std::make_unique<Explosion>();
  blast->setup(mob, {30, 0});
  Explosion* e = gd().effectlayer->add_child(std::move(blast));
  eng::NodeRef<Explosion> ref(e);
  frame(2);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 90) << "the living actor's melee damage";

  // A death blast: the actor's entity has ended, its preset damage counts.
  frame(40);
  EXPECT_FALSE(ref.valid()) << "freed when its animation has played";
  mob->_destroy();
  auto late = std::make_unique<Explosion>();
  late->setup(mob, {30, 0});
  gd().effectlayer->add_child(std::move(late));
  frame(20);  // past the hero's re-hit window
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 83);
}

TEST_F(EffectsTest, AFireBurnsOnEntryAndFreesItselfThroughTheTimeouts) {
  TestFighter* hero = make_player(attrs({{Attr::hp, 100}}), {0, 0});
  TestFighter* mob = make_monster(attrs({{Attr::melee_damage, 5}}), "normal", {2000, 0});
  auto fire = std::make_unique<Fire>();
  fire->setup(mob, {3000, 3000});
  Fire* f = gd().effectlayer->add_child(std::move(fire));
  eng::NodeRef<Fire> ref(f);
  frame();
  hero->set_position({3000, 3000});
  frame(2);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 95);
  frame(60);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 95) << "one hit per entry";
  frame(60 + 8);  // 2 s + 100 ms after it entered
  EXPECT_FALSE(ref.valid());
}

// Frees a node, and itself, in its first process step.
class FreeOnProcess : public eng::Node {
 public:
  eng::NodeRef<eng::Node> victim;
  void _process(double) override {
    if (eng::Node* n = victim.get()) n->queue_free();
    queue_free();
  }
};

std::vector<HealEffect*> sparkles() {
  std::vector<HealEffect*> out;
  for (const auto& c : gd().effectlayer->children()) {
    if (auto* fx = dynamic_cast<HealEffect*>(c.get())) out.push_back(fx);
  }
  return out;
}

// Spent sparkles are shown again: each one shown must behave as a new one, whatever the
// one before it followed and however it ended.
TEST_F(EffectsTest, ASparkleFollowsItsTargetForItsTimeAndTheNextStartsAfresh) {
  TestFighter* hero = make_player({}, {100, 200});
  TestFighter* mob = make_monster({}, "normal", {2000, 0});
  frame();
  spawn_heal_effect(hero, 0.5);
  ASSERT_EQ(sparkles().size(), 1u);
  EXPECT_EQ(sparkles()[0]->position(), (eng::Vec2{100, 200})) << "placed on its target at once";
  hero->set_position({300, 400});
  frame(2);
  EXPECT_EQ(sparkles()[0]->position(), (eng::Vec2{300, 400})) << "follows";
  frame(29);
  EXPECT_TRUE(sparkles().empty()) << "gone after its 0.5 s";

  for (int round = 0; round < 2; ++round) {
    spawn_heal_effect(mob, 0.8);
    ASSERT_EQ(sparkles().size(), 1u) << "round " << round;
    HealEffect* fx = sparkles()[0];
    EXPECT_EQ(fx->target(), mob);
    EXPECT_EQ(fx->position(), (eng::Vec2{2000, 0}));
    EXPECT_DOUBLE_EQ(fx->seconds_left(), 0.8) << "its own time, none left over";
    frame(36);
    EXPECT_EQ(sparkles().size(), 1u) << "still shown at 0.6 s";
    frame(13);
    EXPECT_TRUE(sparkles().empty()) << "gone at 0.8 s";
  }

  // A target that ends takes its sparkle with it at the end of the frame; the next sparkle
  // on a living target lasts its whole time.
  spawn_heal_effect(mob, 5.0);
  mob->queue_free();
  frame(2);
  EXPECT_TRUE(sparkles().empty());
  spawn_heal_effect(hero, 0.5);
  frame(20);
  ASSERT_EQ(sparkles().size(), 1u);
  EXPECT_EQ(sparkles()[0]->target(), hero);

  // Freed by someone else in the frame it expires: it is freed, never shown again.
  frame(20);
  ASSERT_TRUE(sparkles().empty());
  spawn_heal_effect(hero, 0.01);
  eng::NodeRef<HealEffect> cleared(sparkles().at(0));
  gd().effectlayer->make_child<FreeOnProcess>()->victim = eng::NodeRef<eng::Node>(cleared.get());
  frame();
  EXPECT_FALSE(cleared.valid());
  EXPECT_TRUE(sparkles().empty());
}

TEST_F(EffectsTest, TheIndicatorSlidesAndFadesInFromTheLeftAndOutToTheRight) {
  auto fx = std::make_unique<AttrDownEffect>();
  fx->type = "def";
  fx->state = false;
  fx->set_position({500, 500});
  AttrDownEffect* a = gd().effectlayer->add_child(std::move(fx));
  EXPECT_EQ(a->label_text(), "def");
  EXPECT_EQ(a->status_text(), "down");
  a->fade_in();
  EXPECT_EQ(a->position(), (eng::Vec2{400, 500}));
  EXPECT_EQ(a->modulate().a, 0.0f);
  seconds(1.1);
  EXPECT_NEAR(a->position().x, 500, 1e-6);
  EXPECT_NEAR(a->modulate().a, 1.0, 1e-6);
  a->fade_out();
  seconds(1.1);
  EXPECT_NEAR(a->position().x, 600, 1e-6);
  EXPECT_FALSE(a->visible());
}

}  // namespace
