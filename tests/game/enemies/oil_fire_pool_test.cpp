// The oil pool: lit by oil fires closer than 300 px, burning 5 s from the last one, and its
// area switching between the slow it casts and the fire hit.
#include "game/enemies/hazards/oil_fire_pool.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/combat/hitbox.h"
#include "game/core/event_bus.h"
#include "game/enemies/enemy_fixture.h"
#include "game/enemies/hazards/bomb_barrel.h"
#include "game/projectiles/buff_area.h"

namespace {

using kel::OilFirePool;

class OilFirePoolTest : public enemy_test::EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    hero->set_position({1500, 1500});
  }
  OilFirePool* pool_at(eng::Vec2 pos) {
    auto p = OilFirePool::build();
    p->setup(15, pos);
    return room->add_child(std::move(p));
  }
  void oil_fire(eng::Vec2 at) { services->event_bus().emit_oil_fire(at); }
};

TEST_F(OilFirePoolTest, AFireCloserThan300PxLightsItAndExactly300DoesNot) {
  const struct {
    eng::Vec2 fire;
    bool burns;
  } cases[] = {{{299, 0}, true}, {{300, 0}, false}, {{0, -299.5}, true}, {{180, 240}, false}, {{1000, 0}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fire.x << "," << c.fire.y);
    OilFirePool* p = pool_at({0, 0});
    frame();
    oil_fire(c.fire);
    EXPECT_EQ(p->on_fire(), c.burns);
    EXPECT_EQ(p->pool()->hitbox()->desc.damage_event_type,
              c.burns ? kel::DamageEventType::ENEMY_BODY_DAMAGE : kel::DamageEventType::BUFF_HOST);
    EXPECT_EQ(p->pool()->buffs.empty(), c.burns) << "the slow is not cast while it burns";
    p->_destroy();
    frame();
  }
}

TEST_F(OilFirePoolTest, TwoFires3SecondsApartKeepItBurning8Seconds) {
  OilFirePool* p = pool_at({0, 0});
  frame();
  oil_fire({10, 0});
  frame(180);
  oil_fire({0, 10});
  frame(299);
  EXPECT_TRUE(p->on_fire()) << "8 s less a frame after the first fire";
  frame();
  EXPECT_FALSE(p->on_fire());
  EXPECT_EQ(p->pool()->hitbox()->desc.damage_event_type, kel::DamageEventType::BUFF_HOST);
  EXPECT_EQ(p->pool()->buffs, (std::vector<std::string>{OilFirePool::kSlowBuff}));
  EXPECT_DOUBLE_EQ(attr_of(p->entity_id).attr.get(kel::Attr::fire_damage), 15);
}

TEST_F(OilFirePoolTest, ItEndsWithItsAreaAndStopsListening) {
  OilFirePool* p = pool_at({0, 0});
  frame();
  const eng::EntityId id = p->entity_id;
  eng::NodeRef<OilFirePool> ref(p);
  p->_destroy();
  frame();
  EXPECT_FALSE(ref.valid());
  EXPECT_EQ(reg().find(id), nullptr);
  oil_fire({0, 0});  // nobody to light
}

}  // namespace

// --- the bomb barrel, which lights the pools around it

namespace {

using kel::BombBarrel;

TEST_F(OilFirePoolTest, ATouchedBarrelBlowsUpOnceAfter2SecondsAndLightsThePoolsCloserThan300Px) {
  OilFirePool* near = pool_at({299, 0});
  OilFirePool* far = pool_at({-300, 0});
  auto b = BombBarrel::build();
  b->setup(40, {0, 0});
  BombBarrel* barrel = room->add_child(std::move(b));
  eng::NodeRef<BombBarrel> ref(barrel);
  frame(30);
  EXPECT_FALSE(barrel->is_fire()) << "nobody touched it";
  hero->set_position({30, 0});
  frame();
  ASSERT_TRUE(barrel->is_fire());
  hero->set_position({1500, 1500});
  frame(20);
  hero->set_position({30, 0});  // a second touch lights nothing new
  frame(100);
  EXPECT_TRUE(barrel->exploded()) << "2.0 s after the first touch";
  EXPECT_FALSE(barrel->visible());
  frame(5);
  EXPECT_LT(attr_of(hero->entity_id).hp(), 1000) << "the blast hurt the hero beside it";
  seconds(2.0);
  EXPECT_FALSE(ref.valid()) << "gone once its blast was over";
  EXPECT_TRUE(near->on_fire());
  EXPECT_FALSE(far->on_fire());
}

}  // namespace
