// Entities and the fighter node base: ending a fighter once, looking torn-down entities up,
// the projectile record and the whole-number fields of damage events.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "combat_fixture.h"
#include "game/combat/c_bullet.h"

using namespace combat_test;

namespace {

// Checks fighters, bare entities and two value records without any hit being resolved. The first
// tests act on a node or on the registry and then look the entity up again by id, so they pin down
// the order between a node's end and its components' end. The last two need no node: they fill a
// DamageEvent or a C_Bullet by hand and read the stored numbers back.
class FighterTest : public CombatFixture {};

TEST_F(FighterTest, DestroyEndsAFighterOnceAndItsListenersStillSeeTheNode) {
  TestFighter* mob = make_monster(attrs({{Attr::hp, 10}}), "normal", {120, 40});
  const eng::EntityId id = mob->entity_id;
  int died = 0;
  // died is emitted inside _destroy, since no frame runs before the count is read. The entity goes
  // first and the signal follows, so a listener can use the node but must not look up its
  // components.
  mob->died.connect([&](eng::Node* n) {
    ++died;
    EXPECT_EQ(n, mob);
    EXPECT_FALSE(reg().contains(id)) << "the entity is already gone";
    EXPECT_EQ(static_cast<TestFighter*>(n)->global_position(), (eng::Vec2{120, 40}));
  });
  mob->_destroy();
  mob->_destroy();
  EXPECT_EQ(died, 1);
  EXPECT_EQ(mob->destroy_calls, 1);
  EXPECT_TRUE(mob->is_destroyed);
  EXPECT_FALSE(mob->is_physics_processing()) << "its aim point is frozen";
  EXPECT_EQ(mob->c_role_attr(), nullptr) << "a torn-down fighter hands out no components";
}

TEST_F(FighterTest, AnEntityIsUsableBeforeItsNodeIsBoundAndGoneAfterRemoveAll) {
  const eng::EntityId id = reg().create(std::make_unique<C_RoleAttr>(attrs({{Attr::hp, 3}})), std::make_unique<C_Buff>());
  ASSERT_NE(reg().get<C_RoleAttr>(id), nullptr);
  EXPECT_EQ(reg().get<C_RoleAttr>(id)->hp(), 3);
  TestFighter* a = make_monster();
  TestFighter* b = make_player();
  // The ids are copied out before the teardown so that the lookups after it need nothing from the
  // nodes a and b.
  std::vector<eng::EntityId> ids{id, a->entity_id, b->entity_id};
  reg().remove_all();
  for (eng::EntityId i : ids) {
    EXPECT_EQ(reg().find(i), nullptr);
    EXPECT_EQ(reg().get<C_RoleAttr>(i), nullptr);
  }
  EXPECT_EQ(reg().find(0), nullptr);
}

TEST_F(FighterTest, TheAimPointFollowsTheMarkerEveryPhysicsFrame) {
  TestFighter* mob = make_monster({}, "normal", {100, 100});
  auto marker = std::make_unique<eng::Node2D>("AimMarker");
  marker->set_position({0, -60});
  mob->add_child(std::move(marker));
  frame();
  // The marker is a child, so its offset adds to the fighter's position: 100 - 60 gives 40, and
  // after the move to the origin 0 - 60 gives -60.
  EXPECT_EQ(mob->aim_position, (eng::Vec2{100, 40}));
  mob->set_position({0, 0});
  frame();
  EXPECT_EQ(mob->aim_position, (eng::Vec2{0, -60}));
}

TEST_F(FighterTest, DamageEventsStoreWholeNumbersTruncated) {
  // Fractions are cut toward zero, so -10.6 gives -10 and not -11. Finite values beyond int64_t
  // stop at its ends, because casting them directly is undefined in C++, while infinity is stored
  // as 0 rather than as the maximum.
  struct Case {
    double in;
    int64_t out;
  } cases[] = {{37.8, 37},
               {0.6, 0},
               {-10.6, -10},
               {5, 5},
               // An attack of ±INT64_MAX times its factors: held at the ends, not cast.
               {4.25e35, std::numeric_limits<int64_t>::max()},
               {-4.25e35, std::numeric_limits<int64_t>::min()},
               {HUGE_VAL, 0}};
  for (const Case& c : cases) {
    DamageEvent e;
    e.set_damage_value(c.in);
    e.set_knockback_distance(c.in);
    EXPECT_EQ(e.damage_value(), c.out);
    EXPECT_EQ(e.knockback_distance(), c.out);
  }
  EXPECT_EQ(DamageEvent::touch().event_type, DamageEventType::HIT_EVENT);
  EXPECT_EQ(static_cast<int>(DamageEventType::HIT_EVENT), 7);
}

TEST_F(FighterTest, BulletSetAttrChangesOnlyFlatAmounts) {
  C_Bullet b(1000, {1, 0}, 1, 2, 500, "ranged_damage", 1);
  b.set_attr({{"attrName", "cfg_pierce_count"}, {"attrType", "%"}, {"attrValue", 3}});
  EXPECT_EQ(b.cfg_pierce_count, 0);
  b.set_attr({{"attrName", "cfg_pierce_count"}, {"attrType", "v"}, {"attrValue", 3}});
  EXPECT_EQ(b.cfg_pierce_count, 3);
  // The amount is added, not assigned: the bullet starts with a bounce_count of 1, so 2 more make
  // 3.
  b.set_attr({{"attrName", "bounce_count"}, {"attrType", "v"}, {"attrValue", 2}});
  EXPECT_EQ(b.bounce_count, 3);
  b.set_attr({{"attrName", "no_such_field"}, {"attrType", "v"}, {"attrValue", 2}});
  EXPECT_EQ(b.speed, 1000);
  // A buff row's attrValue at INT64_MAX holds the count at the int's end, however often.
  constexpr int64_t kHuge = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < 2; ++i) b.set_attr({{"attrName", "pierce_count"}, {"attrType", "v"}, {"attrValue", kHuge}});
  EXPECT_EQ(b.pierce_count, std::numeric_limits<int>::max());
  // bounce_count is 3 here, and adding -INT64_MAX has to stop at the lower end of int instead of
  // wrapping.
  b.set_attr({{"attrName", "bounce_count"}, {"attrType", "v"}, {"attrValue", -kHuge}});
  EXPECT_EQ(b.bounce_count, std::numeric_limits<int>::min());
}

}  // namespace
