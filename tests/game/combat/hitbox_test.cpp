// Hitboxes meeting hurtboxes in the physics world: dispatch by damage-event type, the
// hero's re-hit guard, blocking boxes, buff areas, re-arming, and a whole hit from overlap
// to kill.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "engine/core/clock.h"
#include "game/combat/c_bullet.h"
#include "game/combat/hitbox.h"

using namespace combat_test;

namespace {

// A projectile entity's node: a hitbox child, and a record of what its hitbox told it.
class TestBullet : public eng::Node2D, public BulletNode {
 public:
  TestBullet() : eng::Node2D("Bullet") {}
  // Reached through the entity id in the hitbox's descriptor, which add_bullet binds to this node.
  // The event is copied because the tests read it after the call has returned.
  void hit_target(const DamageEvent& e) override { told.push_back(e); }
  std::vector<DamageEvent> told;
};

class HitboxTest : public CombatFixture {
 protected:
  // The shape, position and descriptor are in place before add_child, so the box never stands in
  // the tree half set up. The parent takes ownership and the returned pointer is only borrowed.
  // The damage type is fixed to melee_damage; a test that wants another writes it into desc
  // afterwards.
  Hitbox* add_box(eng::Node* parent, HitSide side, eng::Vec2 pos, eng::EntityId fighter, DamageEventType type,
                  double radius = 10) {
    auto box = std::make_unique<Hitbox>("Hitbox", side);
    box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{radius});
    box->set_position(pos);
    box->setup({.fighter_entity_id = fighter, .damage_type = "melee_damage", .damage_event_type = type});
    return parent->add_child(std::move(box));
  }
  // A projectile of the hero with its hitbox, far away until moved.
  TestBullet* add_bullet(eng::EntityId owner, DamageEventType type = DamageEventType::WEAPON_DAMAGE) {
    TestBullet* b = room->add_child(std::make_unique<TestBullet>());
    b->set_position({5000, 5000});
    eng::EntityId id = reg().create(std::make_unique<C_Bullet>(1000, eng::Vec2{1, 0}, owner, 0, 500, "melee_damage"));
    // Without this binding the entity would have no node, and the box could not pass its hits on
    // to TestBullet::hit_target.
    reg().bind_node(id, b);
    Hitbox* h = add_box(b, HitSide::player, {0, 0}, owner, type);
    // setup in add_box does not receive the projectile's id, so it is filled in here. This has to
    // happen before the first frame in which the box can meet a hurtbox.
    h->desc.bullet_entity_id = id;
    bullet_box = h;
    return b;
  }
  // The box of the latest add_bullet call, owned by that bullet; a second call overwrites it.
  Hitbox* bullet_box = nullptr;
};

TEST_F(HitboxTest, TheHeroIgnoresBoxesFor200MillisecondsAfterAResolvedHit) {
  TestFighter* hero = make_player(attrs({{Attr::hp, 100}}));
  TestFighter* mob = make_monster(attrs({{Attr::melee_damage, 10}}), "normal", {2000, 0});
  std::vector<Hitbox*> bodies;
  for (int i = 0; i < 3; ++i) {
    bodies.push_back(add_box(room, HitSide::enemy, {1000.0 + 100 * i, 1000}, mob->entity_id,
                             DamageEventType::ENEMY_BODY_DAMAGE));
  }
  frame();
  // Taken just before the first box moves, so the hit resolves within a frame after t0. The checks
  // at 150 ms and 250 ms therefore fall clearly on either side of the 200 ms guard.
  const int64_t t0 = eng::clock().ticks_msec();
  bodies[0]->set_position({0, 0});
  frame();
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 90);
  // 150 ms later a second body arrives: ignored.
  while (eng::clock().ticks_msec() < t0 + 150) frame();
  bodies[1]->set_position({0, 0});
  frame();
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 90);
  // 250 ms after the first, a third: resolved.
  while (eng::clock().ticks_msec() < t0 + 250) frame();
  bodies[2]->set_position({0, 0});
  frame();
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 80);
  // The ignored second box does not reach the hero's record either: two resolved hits, two
  // entries.
  EXPECT_EQ(hero->taken.size(), 2u);
}

TEST_F(HitboxTest, ABoxThatDealsNothingDoesNotStartTheHerosGuard) {
  TestFighter* hero = make_player(attrs({{Attr::hp, 100}}));
  TestFighter* mob = make_monster(attrs({{Attr::melee_damage, 10}}), "normal", {2000, 0});
  Hitbox* touch = add_box(room, HitSide::enemy, {1000, 1000}, mob->entity_id, DamageEventType::ENEMY_BODY_DAMAGE);
  // Outside this group the box still overlaps the hero but deals no damage, which makes it the
  // empty touch.
  touch->remove_from_group("DamageBox");
  Hitbox* real = add_box(room, HitSide::enemy, {1200, 1000}, mob->entity_id, DamageEventType::ENEMY_BODY_DAMAGE);
  frame();
  touch->set_position({0, 0});
  frame();
  // 100 ms lies well inside the 200 ms guard. Had the empty touch started it, the real box would
  // be ignored and the hero would stay at 100.
  frame(6);  // 100 ms
  real->set_position({0, 0});
  frame();
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 90) << "the real hit right behind an empty touch lands";
}

TEST_F(HitboxTest, ADodgedWeaponHitReachesTheVictimButNotTheProjectile) {
  TestFighter* hero = make_player(attrs({{Attr::melee_damage, 10}}));
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}, {Attr::dodge, 50}}), "normal", {300, 0});
  TestBullet* bullet = add_bullet(hero->entity_id);
  std::vector<DamageEvent> signalled;
  // The box's hit_target signal and the bullet's hit_target method are two separate routes. A miss
  // still goes out on the signal with is_hit false, but the method is not called.
  bullet_box->hit_target.connect([&](DamageEvent e) { signalled.push_back(e); });
  frame();
  BattleUtil::script_draws({99});  // 100 - 50: a miss
  bullet->set_position({300, 0});
  frame();
  ASSERT_EQ(signalled.size(), 1u);
  EXPECT_FALSE(signalled[0].is_hit);
  EXPECT_EQ(signalled[0].event_type, DamageEventType::WEAPON_DAMAGE);
  EXPECT_TRUE(bullet->told.empty()) << "a dodged shot flies on";
  ASSERT_EQ(mob->taken.size(), 1u);
  EXPECT_FALSE(mob->taken[0].is_hit);
}

TEST_F(HitboxTest, ABlockingBoxAnswersWithATouchAndItsOwnerFeelsNothing) {
  TestFighter* hero = make_player(attrs({{Attr::melee_damage, 10}}));
  TestFighter* nut = make_monster(attrs({{Attr::hp, 100}}), "normal", {300, 0});
  // Changes the hurtbox the fixture gave this monster, so the same overlap that would hurt it now
  // only stops the shot.
  nut->find_child_of_type<Hurtbox>(false)->box_type = HurtboxType::BLOCK_BULLET;
  TestBullet* bullet = add_bullet(hero->entity_id);
  // Differs from the default of add_box, so the check below shows that the touch carries the
  // damage type of the box that arrived. Its event type, in contrast, is HIT_EVENT and not the
  // WEAPON_DAMAGE the box was set up with.
  bullet_box->desc.damage_type = "ranged_damage";
  frame();
  bullet->set_position({300, 0});
  frame();
  ASSERT_EQ(bullet->told.size(), 1u);
  EXPECT_EQ(bullet->told[0].event_type, DamageEventType::HIT_EVENT);
  EXPECT_EQ(bullet->told[0].damage_type, "ranged_damage");
  EXPECT_TRUE(nut->taken.empty());
  EXPECT_EQ(attr_of(nut->entity_id).hp(), 100);
}

TEST_F(HitboxTest, ABuffAreaCastsWithoutHittingAnything) {
  TestFighter* hero = make_player();
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}}), "normal", {300, 0});
  Hitbox* area = add_box(room, HitSide::player, {2000, 0}, hero->entity_id, DamageEventType::BUFF_HOST, 50);
  area->desc.buffs = {"b_poison"};
  int hits = 0;
  area->hit_target.connect([&](DamageEvent) { ++hits; });
  frame();
  // A fixed draw of 0 keeps the buff's application from depending on chance.
  BattleUtil::script_draws({0});
  area->set_position({300, 0});
  frame();
  EXPECT_TRUE(buffs_of(mob->entity_id).has("b_poison"));
  EXPECT_EQ(hits, 0);
  EXPECT_TRUE(mob->taken.empty());
}

TEST_F(HitboxTest, ReArmingABoxThatStaysInsideHitsAgain) {
  TestFighter* hero = make_player(attrs({{Attr::melee_damage, 3}}));
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}}), "normal", {300, 0});
  Hitbox* box = add_box(room, HitSide::player, {300, 0}, hero->entity_id, DamageEventType::EXTEND_DAMAGE);
  // Knockback could push the monster out of the box and back in, which would count as a second
  // entry and spoil the count of hits.
  box->desc.knockback_rate = 0;
  frame(3);
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 97) << "one entry, one hit, however long it stays";
  // No frame runs between the two calls, yet switching off and on again is enough to make the
  // standing overlap count as a new entry: 97 - 3 gives 94.
  box->set_disabled(true);
  box->set_disabled(false);
  frame(2);
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 94);
}

TEST_F(HitboxTest, AShotResolvesFromOverlapToKill) {
  TestFighter* hero = make_player(attrs({{Attr::melee_damage, 25}}));
  TestFighter* mob = make_monster(attrs({{Attr::hp, 40}, {Attr::max_hp, 40}}), "normal", {300, 0});
  const eng::EntityId mob_id = mob->entity_id;
  std::vector<std::string> died;
  mob->died.connect([&](eng::Node* n) {
    // The node still exists and is marked destroyed; its entity is already gone.
    auto* f = static_cast<TestFighter*>(n);
    // Records three facts as one string at the moment of death. The expected "1 0 300" reads: node
    // marked destroyed, entity not in the registry, node still at x 300.
    died.push_back(eng::cat(f->is_destroyed, " ", reg().contains(mob_id), " ", f->position().x));
  });
  TestBullet* bullet = add_bullet(hero->entity_id);
  frame();
  // Each shot needs a frame inside and a frame far away, because a box that stays put hits once
  // per entry. The first takes 40 to 15; the second deals its full 25 against the 15 left and
  // kills.
  for (int shot = 0; shot < 2; ++shot) {
    bullet->set_position({300, 0});
    frame();
    bullet->set_position({5000, 5000});
    frame();
  }
  ASSERT_EQ(bullet->told.size(), 2u);
  EXPECT_EQ(bullet->told[0].damage_value(), 25);
  EXPECT_EQ(bullet->told[1].damage_value(), 25);
  EXPECT_EQ(mob->taken.size(), 2u);
  EXPECT_EQ(died, (std::vector<std::string>{"1 0 300"}));
  // The test itself never calls _destroy, so this one call comes from the kill.
  EXPECT_EQ(mob->destroy_calls, 1) << "the registry ran the node's destroy";
  EXPECT_EQ(round_of(hero->entity_id).get_number("kill_normal"), 1);
  // A further touch finds the fighter destroyed: nothing more happens.
  bullet->set_position({300, 0});
  // This is a fresh entry like the earlier ones, so only the fighter's destroyed state keeps a
  // third event and a second kill from being counted.
  frame();
  EXPECT_EQ(round_of(hero->entity_id).get_number("kill_normal"), 1);
  EXPECT_EQ(bullet->told.size(), 2u);
}

}  // namespace
