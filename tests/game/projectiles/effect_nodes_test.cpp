// The effect nodes the followers leave behind, on their own: a blast strikes whoever is in
// it once and ends by its animation (the poison blast at 0.3 s, leaving a hidden pool for
// each "b_poison" among its buffs), a buff area casts on the enemies inside but never on a
// boss and ends with its time, a melee carrier travels its distance and ends by age unless
// told not to, and each ends once, its entity with it.
#include <gtest/gtest.h>

#include "game/combat/buff/c_buff.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/bomb.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/melee_bullet.h"
#include "game/weapons/fight_fixture.h"

using namespace fight_test;
using namespace kel;

namespace {

class EffectNodesTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    hero = make_player(attrs({{Attr::poison_damage, 40}, {Attr::melee_damage, 30}, {Attr::hit_rate, 100}}),
                       {-3000, -3000});
  }
  TestFighter* mob(eng::Vec2 at, const std::string& role = "normal") {
    return make_monster(attrs({{Attr::hp, 1000}, {Attr::max_hp, 1000}}), role, at);
  }
  template <typename T>
  int live() {
    int n = 0;
    for (const auto& c : gd().effectlayer->children()) {
      auto* t = dynamic_cast<T*>(c.get());
      n += t && !t->is_queued_for_deletion() ? 1 : 0;
    }
    return n;
  }
  TestFighter* hero = nullptr;
};

TEST_F(EffectNodesTest, ABlastStrikesWhoIsInItOnceAndEndsWithItsAnimation) {
  TestFighter* inside = mob({50, 0});
  TestFighter* outside = mob({600, 0});
  auto bomb = std::make_unique<Bomb>();
  bomb->setup({0, 0}, hero->entity_id, "poison_damage", 0.5);
  eng::NodeRef<Bomb> ref(gd().effectlayer->add_child(std::move(bomb)));
  const eng::EntityId id = ref.get()->entity_id;
  frame(20);
  EXPECT_EQ(inside->taken.size(), 1u);
  EXPECT_EQ(attr_of(inside->entity_id).hp(), 1000 - 20);
  EXPECT_TRUE(outside->taken.empty());
  ASSERT_TRUE(ref.valid()) << "it plays 0.6 s";
  seconds(0.5);
  EXPECT_FALSE(ref.valid());
  EXPECT_EQ(reg().find(id), nullptr) << "its entity went with it";
  EXPECT_EQ(inside->taken.size(), 1u);
}

TEST_F(EffectNodesTest, APoisonBlastEndsAtAThirdOfASecondWithAHiddenPoolPerPoisonBuff) {
  const struct {
    std::vector<std::string> buffs;
    int pools;
  } cases[] = {{{}, 0}, {{"b_poison"}, 1}, {{"b_poison", "b_poison"}, 2}, {{"b-t-3000440", "x"}, 0}};
  for (const auto& c : cases) {
    std::unique_ptr<BuffBomb> bomb = build_buff_bomb();
    bomb->setup({0, 0}, hero->entity_id, "poison_damage", 1.0);
    bomb->buffs = c.buffs;
    eng::NodeRef<BuffBomb> ref(gd().effectlayer->add_child(std::move(bomb)));
    // A frame is 16 666 667 ns on the game clock: the 18th ends past 0.3 s.
    frame(17);
    EXPECT_TRUE(ref.valid()) << "not past 0.3 s yet";
    EXPECT_EQ(live<PoisonPool>(), 0);
    frame(1);
    EXPECT_FALSE(ref.valid() && !ref.get()->is_queued_for_deletion());
    EXPECT_EQ(live<PoisonPool>(), c.pools) << c.pools;
    for (const auto& ch : gd().effectlayer->children()) {
      if (auto* p = dynamic_cast<PoisonPool*>(ch.get())) {
        EXPECT_FALSE(p->is_visible_in_tree());
        EXPECT_EQ(p->alive_time, 0.5);
        EXPECT_EQ(p->buff_ids, std::vector<std::string>{"b_poison"});
      }
    }
    seconds(0.7);
    EXPECT_EQ(live<PoisonPool>(), 0) << "the pools last half a second";
  }
}

TEST_F(EffectNodesTest, ABuffAreaCastsOnTheEnemiesInsideButNotOnABossAndEndsWithItsTime) {
  TestFighter* normal = mob({100, 0});
  TestFighter* boss = mob({-100, 0}, "boss");
  TestFighter* away = mob({900, 0});
  std::unique_ptr<EnemyBuffHost> host = build_enemy_buff_host();
  host->set_hitbox_scale(4);
  host->setup({0, 0}, hero->entity_id, 0.5, {"b-t-3000440"});
  eng::NodeRef<EnemyBuffHost> ref(gd().effectlayer->add_child(std::move(host)));
  frame(3);
  EXPECT_TRUE(buffs_of(normal->entity_id).has("b-t-3000440"));
  EXPECT_EQ(buffs_of(normal->entity_id).find("b-t-3000440")->attacker, hero->entity_id);
  EXPECT_FALSE(buffs_of(boss->entity_id).has("b-t-3000440"));
  EXPECT_FALSE(buffs_of(away->entity_id).has("b-t-3000440")) << "four times 60 px reach";
  EXPECT_TRUE(normal->taken.empty()) << "it casts and deals nothing";
  seconds(0.5);
  EXPECT_FALSE(ref.valid());
}

TEST_F(EffectNodesTest, AMeleeCarrierTravelsItsDistanceAndEndsByAgeUnlessToldNot) {
  for (bool by_age : {true, false}) {
    std::unique_ptr<MeleeBulletRod> c = build_melee_bullet_rod();
    c->setup({0, 1}, {}, 100, 0.25, hero->entity_id, eng::kNoEntity, "melee_damage");
    c->set_hitbox_cfg(DamageEventType::EXTEND_DAMAGE, 2.0);
    c->speed = 1200;
    c->is_time_destroy = by_age;
    eng::Node2D* holder = room->make_child<eng::Node2D>();
    holder->set_position({0, -3000});
    eng::NodeRef<MeleeBulletRod> ref(holder->add_child(std::move(c)));
    EXPECT_NEAR(ref.get()->rotation(), eng::kPi / 2, 1e-12) << "turned to its direction";
    frame(10);
    // 100 px at 20 px a frame: five steps, the last from 20 left.
    EXPECT_NEAR(ref.get()->position().y, 100, 1e-9);
    EXPECT_EQ(ref.get()->hitbox()->desc.damage_event_type, DamageEventType::EXTEND_DAMAGE);
    EXPECT_EQ(ref.get()->hitbox()->desc.damage_const_rate, 2.0);
    frame(10);
    EXPECT_EQ(ref.valid(), !by_age) << by_age;
    holder->queue_free();
    frame();
  }
}

}  // namespace
