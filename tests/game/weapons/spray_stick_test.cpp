// The spray and the snake stick: the spray's cloud hits what is inside once on arming and
// once more per tick while active, its tick and active time fixed at mounting and its size
// taken at each attack; the stick plants its fan of towers, which shoot snake bullets that
// never crit or steal life and go after their alive time; a stick without its tower row
// idles, reported once.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "fight_fixture.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/snake_bullet.h"
#include "game/projectiles/spray_bullet.h"
#include "game/weapons/snake_stick.h"
#include "game/weapons/snake_tower.h"
#include "game/weapons/spray.h"

using namespace fight_test;
using namespace kel;

namespace {

// Shared setup for the spray and stick tests: one hero who wears the weapon, builders that write a
// row and mount it, and a search for the planted towers. The rows carry a cooldown of 1000, so the
// attacks that matter are the ones a test makes itself through atk().
class SprayStickTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    clear_weapon_faults();
    // A hit rate of 100 keeps the exact hit counts below from hanging on a hit roll.
    hero = make_player(attrs({{Attr::hit_rate, 100}}));
  }
  Spray* spray(double alive, double tick, double b_scale = 1.0) {
    auto* s = dynamic_cast<Spray*>(mount(add_weapon_row("w-test-spray-" + std::to_string(++rows_),
                                                        "weapons/poison_spray/spray",
                                                        {{"cd", 1000.0},
                                                         {"weapon_damage", 2.0},
                                                         {"alive_time", alive},
                                                         {"effect_cd", tick},
                                                         {"effect_speed", 1.0},
                                                         {"bullet_scale", b_scale}},
                                                        {{"damage_type", "poison_damage"}}),
                                         hero->entity_id));
    EXPECT_NE(s, nullptr);
    return s;
  }
  // The towers come in child order, which the fan test relies on to match each one with its angle.
  // The pointers are borrowed from the layer, so one that must outlive later frames belongs in a
  // NodeRef.
  std::vector<SnakeTower*> towers() {
    std::vector<SnakeTower*> out;
    for (const auto& c : gd().under_effect_layer->children()) {
      // A tower queued for deletion can still be a child of the layer, so it is left out here and
      // counts as gone.
      if (auto* t = dynamic_cast<SnakeTower*>(c.get()); t && !t->is_queued_for_deletion()) out.push_back(t);
    }
    return out;
  }
  // A stick of `id` whose tower row is `id` + "0" (unless told not to add one).
  WeaponBase* stick(const std::string& id, double bullets, double alive, bool tower_row = true,
                    const std::string& tower_path = "weapons/snake_stick/snake_tower") {
    if (tower_row) {
      // The tower's damage, range and cooldown come from this row rather than the stick's; later
      // tests expect the 6 damage and the 450 range.
      add_weapon_row(id + "0", tower_path,
                     {{"weapon_damage", 6.0}, {"cd", 1.0}, {"atk_range", 450.0}, {"bullet_count", 1.0}},
                     {{"damage_type", "poison_damage"}});
    }
    return mount(add_weapon_row(id, "weapons/snake_stick/snake_stick",
                                {{"cd", 1000.0},
                                 {"bullet_count", bullets},
                                 {"alive_time", alive},
                                 {"effect_cd", 1.0},
                                 {"effect_speed", 1.0}},
                                {{"damage_type", "poison_damage"}}),
                 hero->entity_id);
  }
  // Numbers the spray rows, so a test that mounts several gets a new row id each time:
  // "w-test-spray-1", then "w-test-spray-2".
  int rows_ = 0;
  TestFighter* hero = nullptr;
};

TEST_F(SprayStickTest, TheCloudHitsOnArmingAndOnceMorePerTickWhileActive) {
  // The cloud is active from mounting; an enemy stands in it throughout. Attack frames are
  // chosen off the tick boundaries (every 0.25 s).
  const struct {
    // Hits are the entry plus the ticks inside the active time. In the second case the attack at
    // frame 130 (130 / 60 = 2.17 s) keeps the cloud on until 3.37 s, so the last tick is at 3.25
    // and the total is 5 + 1 + 5 = 11. Each run lasts past the end of the active time, so the
    // cloud is idle when checked.
    const char* name;
    std::vector<int> attack_frames;
    int frames;
    size_t hits;
  } cases[] = {
      // Entry, then ticks at 0.25 .. 1.0; off at 1.2.
      {"a fresh spray's active phase", {}, 150, 5},
      // Idle from 1.2; the attack at 2.17 s arms it (a hit) and ticks at 2.25 .. 3.25 follow.
      {"an attack after the active phase", {130}, 240, 5 + 1 + 5},
      // Still active at 1.0: it runs on to 2.2, the ticks unbroken and no hit from the attack.
      {"an attack while active restarts its time", {60}, 200, 1 + 8},
  };
  for (const auto& c : cases) {
    Spray* s = spray(1.2, 0.25);
    s->look({300, 0});
    TestFighter* mob = sturdy({200, 0});
    for (int f = 0; f < c.frames; ++f) {
      for (int a : c.attack_frames) {
        // The attack comes before the frame of the same number, so frame f already runs with the
        // cloud armed.
        if (f == a) s->atk(mob);
      }
      frame();
    }
    EXPECT_EQ(mob->taken.size(), c.hits) << c.name;
    EXPECT_FALSE(s->spray_bullet()->active()) << c.name;
    EXPECT_FALSE(s->spray_bullet()->visible()) << c.name << ": idle clouds are hidden";
    // Spray and enemy both go before the next case, and the frame lets the removal finish; a
    // leftover cloud could otherwise add hits to the next count.
    s->weapon_free();
    take_away({mob});
    frame();
  }
}

TEST_F(SprayStickTest, TheCloudsTickIsFixedAtMountingAndItsSizeIsTakenAtEachAttack) {
  // The area rate is added to the row's scale: 1.0 + 0.5 = 1.5. The search radius follows only at
  // the attack, 330 * 1.5 = 495.
  attr_of(hero->entity_id).attr.set(Attr::area_w_rate, 0.5);
  Spray* s = spray(1.2, 0.5, 1.0);
  SprayBullet* cloud = s->spray_bullet();
  ASSERT_NE(cloud, nullptr);
  EXPECT_DOUBLE_EQ(cloud->scale().x, 1.5) << "set up at the sum at once";
  EXPECT_EQ(s->shape_radius, 330) << "the search keeps 330 until the first attack";
  EXPECT_DOUBLE_EQ(cloud->effect_cd, 0.5);
  attr_of(hero->entity_id).attr.set(Attr::effect_speed, 1.0);
  // An attack without a target still takes the new size.
  s->atk(nullptr);
  EXPECT_NEAR(s->shape_radius, 495, 1e-9);
  EXPECT_DOUBLE_EQ(cloud->effect_cd, 0.5) << "a later effect speed does not reach a mounted spray";
  EXPECT_EQ(cloud->bullet()->weapon_attr_entity_id, s->entity_id);
  EXPECT_EQ(cloud->hitbox()->desc.damage_event_type, DamageEventType::WEAPON_DAMAGE);
  // Taking it off ends the cloud with it.
  const eng::EntityId cloud_id = cloud->entity_id;
  s->weapon_free();
  frame();
  EXPECT_EQ(reg().find(cloud_id), nullptr);
}

TEST_F(SprayStickTest, TheStickPlantsAFanOfTowers100PxAroundItself) {
  attr_of(hero->entity_id).attr.set(Attr::effect_speed, 1.0);  // ticks of 1 / (1 + 1) s
  // The hero's extra ranged bullets must not add towers: the stick's count of 3 stands.
  attr_of(hero->entity_id).attr.set(Attr::ranged_bullet_count, 4);
  WeaponBase* st = stick("w-test-stick", 3, 6.0);
  TestFighter* mob = sturdy({400, 0});
  st->atk(mob);
  EXPECT_TRUE(towers().empty()) << "added at the end of the frame";
  frame();
  auto made = towers();
  ASSERT_EQ(made.size(), 3u) << "the stick's own count";
  // The fan's middle is the line from the muzzle to the target's aim point, while the 100 px are
  // measured from the stick's own position.
  const eng::Vec2 dir = st->fire_position().direction_to(mob->aim_position);
  const double expect[] = {0, 30, -30};
  for (size_t i = 0; i < 3; ++i) {
    const eng::Vec2 off = made[i]->global_position() - st->global_position();
    EXPECT_NEAR(off.length(), 100, 1e-6);
    EXPECT_NEAR(degrees_between(dir, off), expect[i], 1e-6);
    EXPECT_EQ(made[i]->owner_id(), hero->entity_id);
    EXPECT_EQ(weapon_of(made[i]->entity_id).attr.weapon_id(), "w-test-stick0");
    EXPECT_DOUBLE_EQ(weapon_of(made[i]->entity_id).attr.get(WeaponAttr::cd), 0.5);
    EXPECT_DOUBLE_EQ(made[i]->alive_time, 6.0);
    EXPECT_EQ(made[i]->shape_radius, 450) << "its row's range";
  }
}

TEST_F(SprayStickTest, TowersShootSnakeBulletsThatNeverCritNorStealAndGoAfterTheirTime) {
  // Crit and life steal are set so that either would show: a crit would change the damage of 6,
  // and at 50 of 100 health there is room to heal.
  attr_of(hero->entity_id).attr.set(Attr::crit_rate, 100);
  attr_of(hero->entity_id).attr.set(Attr::crit_dam_rate, 300);
  attr_of(hero->entity_id).attr.set(Attr::hp_steal, 100);
  attr_of(hero->entity_id).attr.set(Attr::max_hp, 100);
  attr_of(hero->entity_id).attr.set(Attr::hp, 50);
  WeaponBase* st = stick("w-test-stick", 1, 2.0);
  TestFighter* mob = sturdy({300, 0});
  st->atk(mob);
  frame();
  ASSERT_EQ(towers().size(), 1u);
  // The tower is freed during this test, so it is held by a NodeRef, which can be asked whether
  // its node still exists.
  eng::NodeRef<SnakeTower> tower(towers().front());
  const eng::EntityId tower_id = tower->entity_id;
  // Long enough for a first shot after about 1 s to reach the enemy, yet short of the 2 s alive
  // time; the 0.4 s further down brings the total past it.
  seconds(1.8);
  ASSERT_GE(mob->taken.size(), 1u) << "the tower shot about one interval after it was planted";
  for (const DamageEvent& e : mob->taken) {
    EXPECT_FALSE(e.is_crit);
    EXPECT_EQ(e.damage_value(), 6);
  }
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 50) << "no life stolen";
  EXPECT_GT(weapon_of(tower_id).atk_counter, 0);
  seconds(0.4);
  EXPECT_FALSE(tower.valid()) << "gone after its alive time";
  EXPECT_EQ(reg().find(tower_id), nullptr);
}

TEST_F(SprayStickTest, ATowerEndedByTheLayerCleanUpFiresNoMore) {
  // An alive time of 30 s rules out expiry as the reason the tower goes.
  WeaponBase* st = stick("w-test-stick", 1, 30.0);
  TestFighter* mob = sturdy({300, 0});
  st->atk(mob);
  frame();
  ASSERT_EQ(towers().size(), 1u);
  towers().front()->_destroy();
  frame();
  EXPECT_TRUE(towers().empty());
  // Two of the row's one-second cooldowns, so a tower still firing would have shot by now.
  seconds(2.0);
  EXPECT_TRUE(mob->taken.empty());
}

TEST_F(SprayStickTest, AStickWithoutItsTowerRowIdlesAndSaysSoOnce) {
  const struct {
    const char* name;
    bool tower_row;
    const char* tower_path;
    const char* logged;
  } cases[] = {
      {"no tower row", false, "", "no tower row 'w-test-bad-a0'"},
      {"a tower row naming no tower scene", true, "weapons/rifle/rifle", "no tower scene at 'weapons/rifle/rifle'"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own id, "w-test-bad-a" then "w-test-bad-b"; the tower row's key adds "0",
    // which gives the 'w-test-bad-a0' in the first expected message.
    const std::string id = std::string("w-test-bad-") + static_cast<char>('a' + n++);
    WeaponBase* st = stick(id, 2, 5.0, c.tower_row, c.tower_path);
    TestFighter* mob = sturdy({300, 0});
    eng::log::Capture log;
    st->atk(mob);
    // The second attack meets the same fault, and the count of 1 below shows that it is not logged
    // again.
    st->atk(mob);
    frame();
    EXPECT_TRUE(towers().empty()) << c.name;
    EXPECT_EQ(log.count(c.logged), 1) << c.name << "\n" << log.text;
    st->weapon_free();
    take_away({mob});
    frame();
  }
}

}  // namespace
