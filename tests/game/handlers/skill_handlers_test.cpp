// The skill-spawning handlers on rows made in code: their gates (the luck chance, the
// whole-number chance, the cooldown), the ring directions, where each places what it
// spawns, the count extensions, the shadow lines' cap, and a row that lacks an argument.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "game/core/effect_service.h"
#include "game/handlers/ring.h"
#include "game/projectiles/black_hole.h"
#include "game/projectiles/bomb.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/mushroom.h"
#include "game/projectiles/shadow_line.h"
#include "game/projectiles/shock_wave.h"
#include "game/projectiles/skill_bullets.h"
#include "handler_fixture.h"

using namespace handler_test;

namespace {

// Fixture for handlers that put something into the world. The hero stands at the origin with 100
// hit points and luck 50, and the chance examples below depend on that luck. Tests put a row on
// the hero, set the buff's clock, rate or scale by hand where needed, fire its handler directly,
// and look for the result on a layer or under a host.
class SkillHandlersTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    hero = make_hero(attrs({{Attr::max_hp, 100}, {Attr::hp, 100}, {Attr::lucky, 50}}), {0, 0});
  }
  // A row of one handler on the hero, fired as its trigger does, with `values` values.
  BuffPtr row_on_hero(const std::string& key, const std::string& fire, const Json& args, const Json& over = {}) {
    // The max_layer of 0 does not hold the nurse row below two layers. The columns in `over` are
    // copied last, so a test can replace this default, as the body wave does with a cap of 1.
    Json cols = {{"fire_func", fire}, {"fire_func_args", args}, {"max_layer", 0}};
    for (auto it = over.begin(); it != over.end(); ++it) cols[it.key()] = it.value();
    add_row(key, cols);
    buffs_of(hero->entity_id).add_buff(buff_of_row(key, hero->entity_id, hero->entity_id));
    // Hands back the record the hero's store holds. Adding the same key again stacks onto this
    // record, so a test that keeps the pointer sees the new layer count.
    return buffs_of(hero->entity_id).find(key);
  }
  // Calls the handler without waiting for its trigger, so only the gates inside the handler
  // decide. An attacker or victim of 0 stands for nobody, and the answer is dropped because these
  // tests look at what was spawned.
  void fire(const BuffPtr& b, eng::EntityId attacker = 0, eng::EntityId victim = 0, int values = 4) {
    buff_handlers().call_role(b->fire_func, b->fire_handler, attr_of(hero->entity_id), b->fire_func_args(), *b, values,
                              attacker, victim);
  }
  template <class T>
  std::vector<T*> effects() {
    // Searches the upper effect layer only. Shadow lines and black holes are put on
    // under_effect_layer, and bound effects under their host, so those tests call on<T>
    // themselves.
    return on<T>(gd().effectlayer.get());
  }
  TestHero* hero = nullptr;
};

// At the hero's luck of 50 this is a chance of 50 x 0.2 + 25 = 35. Tests that need a sure shot
// raise const_prob_rate to 100.
const Json kShot = {{"const_prob_rate", 25},  {"base_attr", "lucky"},    {"const_rate", 0.2},
                    {"damage_const_rate", 1}, {"damage_type", "max_hp"}, {"distance", 800}};

// Shot i points at (i + 1) x 360 / n, cut down to whole degrees after the division. With n = 7 the
// third is 1080 / 7 = 154.28, so 154; adding up a cut step of 51 would give 153, and the last shot
// would miss the full 360.
TEST_F(SkillHandlersTest, RingDirectionsShareTheCircleWithTheQuotientInWholeDegrees) {
  const struct {
    int n;
    std::vector<double> degrees;
  } cases[] = {
      {1, {360}},
      {7, {51, 102, 154, 205, 257, 308, 360}},
      {8, {45, 90, 135, 180, 225, 270, 315, 360}},
      {16, {22, 45, 67, 90, 112, 135, 157, 180, 202, 225, 247, 270, 292, 315, 337, 360}},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < c.n; ++i) EXPECT_EQ(ring_degrees(i, c.n), c.degrees[static_cast<size_t>(i)]) << c.n << "/" << i;
  }
  // Through the nurse's ring: 8 shots a layer, two layers make 16, from the hero's aim point.
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}}), "normal", {3000, 3000});
  (void)mob;
  Json args = kShot;
  args["bullet_count"] = 8;
  // With the luck share this makes 50 x 0.2 + 100 = 110, so no draw has to be scripted.
  args["const_prob_rate"] = 100;
  BuffPtr b = row_on_hero("nurse", "fire_nurse_bullet", args);
  // The second application of the same key raises the layer count of `b` to 2 and does not add a
  // separate record.
  buffs_of(hero->entity_id).add_buff(buff_of_row("nurse", hero->entity_id, hero->entity_id));
  ASSERT_EQ(b->layer_count, 2);
  b->dam_rate = 0.5;
  fire(b);
  const std::vector<PlayerProjectile*> shots = bullets();
  ASSERT_EQ(shots.size(), 16u);
  for (size_t i = 0; i < shots.size(); ++i) {
    // Row 3 of the table is the one for 16 shots, and the shots come back in spawn order, so index
    // i matches on both sides. The comparison needs a tolerance because the sine of 360 degrees is
    // not exactly 0 in floating point.
    const double want = eng::deg_to_rad(cases[3].degrees[i]);
    EXPECT_NEAR(shots[i]->direction.x, std::cos(want), 1e-9) << i;
    EXPECT_NEAR(shots[i]->direction.y, std::sin(want), 1e-9) << i;
    EXPECT_TRUE(dynamic_cast<SkillBullet*>(shots[i])) << "nurse shots";
    EXPECT_EQ(shots[i]->damage_const_rate, 1.5) << "the row's rate plus the buff's own";
    EXPECT_EQ(shots[i]->battle_damage_type, DamageEventType::EXTEND_DAMAGE);
  }
}

// The luck chance: draw < luck x const_rate + const_prob_rate.
TEST_F(SkillHandlersTest, TheLuckChancePassesBelowLuckTimesRatePlusTheConstant) {
  make_monster(attrs({{Attr::hp, 100}}), "normal", {600, 0});
  // With 25 and 0.2 the limit is 50 x 0.2 + 25 = 35: a draw of 34.9 fires and 35.0 does not. The
  // comparison is strict, so a chance of 0 fails even on a draw of 0.
  const struct {
    double prob, rate, draw;
    bool fires;
  } cases[] = {{100, 0, 99.99, true}, {25, 0.2, 34.9, true}, {25, 0.2, 35.0, false}, {0, 0, 0.0, false}};
  // A new key for each case gives it a record of its own; reusing one would stack layers from case
  // to case.
  int key = 0;
  for (const auto& c : cases) {
    Json args = kShot;
    args["const_prob_rate"] = c.prob;
    args["const_rate"] = c.rate;
    BuffPtr b = row_on_hero("sword" + std::to_string(key++), "fire_sword", args);
    // Shots of earlier cases are still in the world, so the count is compared with what stood
    // before this firing.
    const size_t before = bullets().size();
    BattleUtil::script_draws({c.draw});
    fire(b);
    EXPECT_EQ(bullets().size(), before + (c.fires ? 1 : 0)) << c.prob << " " << c.rate << " " << c.draw;
  }
}

// The whole-number chance fails on the draw of 100 even at a chance of 100; the cooldown
// draws only once its clock has run, keeps the clock when the draw fails, and restarts it.
TEST_F(SkillHandlersTest, TheChanceAndTheCooldownGates) {
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}}), "normal", {600, 0});
  const Json pistol = {
      {"damage_type", "ranged_damage"}, {"damage_const_rate", 0.5}, {"distance", 500}, {"bullet_count", 2}};
  BuffPtr b = row_on_hero("pistol", "pistol_is_bullet", pistol, {{"cd", 1.0}, {"prob", 100}});
  // The first firing must leave both draws in place. The second then takes the 100, which is not
  // below the chance of 100, and the third takes the 99 and shoots.
  BattleUtil::script_draws({100, 99});
  b->sum = 0.5;
  fire(b, hero->entity_id, mob->entity_id);
  EXPECT_EQ(BattleUtil::scripted_draws_left(), 2u) << "below its cooldown it draws nothing";
  EXPECT_TRUE(bullets().empty());
  b->sum = 1.0;
  fire(b, hero->entity_id, mob->entity_id);
  EXPECT_EQ(b->sum, 1.0) << "the draw of 100 fails and the clock stays";
  EXPECT_TRUE(bullets().empty());
  fire(b, hero->entity_id, mob->entity_id);
  EXPECT_EQ(b->sum, 0.0);
  const std::vector<PlayerProjectile*> shots = bullets();
  ASSERT_EQ(shots.size(), 2u);
  // The second pistol starts 100 px above the first, both flying the one way.
  EXPECT_EQ(shots[1]->global_position() - shots[0]->global_position(), (eng::Vec2{0, -100}));
  EXPECT_EQ(shots[0]->direction, shots[1]->direction);
  EXPECT_TRUE(dynamic_cast<BulletIsPistol*>(shots[0]));
  // Without the attacker it needs, nothing.
  b->sum = 1.0;
  // The clock has run, yet it still reads 1.0 afterwards: the handler turns back before restarting
  // it when there is no attacker.
  fire(b, 0, mob->entity_id);
  EXPECT_EQ(bullets().size(), 2u);
  EXPECT_EQ(b->sum, 1.0);
}

TEST_F(SkillHandlersTest, TheRadarBombFallsOnTheEnemyNearestTheHeroWhicheverWasHit) {
  TestFighter* near = make_monster(attrs({{Attr::hp, 100}}), "normal", {100, 0});
  TestFighter* far = make_monster(attrs({{Attr::hp, 100}}), "normal", {0, 300});
  Json args = kShot;
  args["const_prob_rate"] = 100;
  BuffPtr b = row_on_hero("radar", "fire_radar_bomb", args);
  // The victim passed in is the far monster, 300 px away, while the other stands at 100 px. A bomb
  // aimed at the victim would therefore land in the wrong place and fail the check.
  fire(b, hero->entity_id, far->entity_id);
  EXPECT_TRUE(effects<Bomb>().empty()) << "at the end of the frame";
  frame();
  const std::vector<Bomb*> bombs = effects<Bomb>();
  ASSERT_EQ(bombs.size(), 1u);
  EXPECT_EQ(bombs[0]->global_position(), near->aim_position);
}

TEST_F(SkillHandlersTest, CountBuffsAddMushroomsAndRaiseTheShadowLinesCap) {
  // The mushroom handler looks for held buffs of type fire_mushroom_count and adds their answer to
  // its own one: 1 + 1 = 2. The count row must be held before the firing.
  add_row("count",
          {{"buff_type", "fire_mushroom_count"}, {"fire_func", "add_count"}, {"fire_func_args", {{"const_count", 1}}}});
  buffs_of(hero->entity_id).add_buff(buff_of_row("count", hero->entity_id, hero->entity_id));
  BuffPtr b = row_on_hero("mush", "fire_mushroom",
                          {{"damage_type", "poison_damage"},
                           {"damage_const_rate", 1},
                           {"bomb_buffs", {"b_poison"}},
                           {"bomb_buff_const_prob_rate", 100}});
  b->scale = 1.5;
  fire(b);
  const std::vector<Mushroom*> ms = effects<Mushroom>();
  ASSERT_EQ(ms.size(), 2u);
  EXPECT_EQ(ms[0]->global_position(), hero->global_position());
  EXPECT_EQ(ms[1]->global_position(), hero->global_position() + eng::Vec2(100, 0));
  EXPECT_EQ(ms[1]->buff_scale, 1.5) << "the buff's scale, not the row's argument";

  // Three lines stand; the fourth ends the oldest. One shadow-count buff makes it four.
  for (int extra : {0, 1}) {
    // Lines left from the first pass would still be on the layer and spoil the count at the end of
    // the second, since that pass uses a new buff with its own list.
    for (auto* l : on<ShadowLine>(gd().under_effect_layer.get())) l->_destroy();
    if (extra) {
      add_row(
          "lines",
          {{"buff_type", "shadowline_count"}, {"fire_func", "add_count"}, {"fire_func_args", {{"const_count", 1}}}});
      buffs_of(hero->entity_id).add_buff(buff_of_row("lines", hero->entity_id, hero->entity_id));
    }
    BuffPtr s = row_on_hero("shadow" + std::to_string(extra), "shadow_line",
                            {{"damage_type", "max_hp"}, {"damage_const_rate", 0.25}});
    // The buff keeps the ids of its standing lines in extra_data, newest at the back. Copying the
    // back after each firing records the creation order, including the line that is later dropped
    // from the list.
    std::vector<eng::EntityId> made;
    // One firing more than the cap: four against three, then five against four, so exactly one
    // line is pushed out.
    for (int i = 0; i < 4 + extra; ++i) {
      fire(s);
      if (!s->extra_data.empty()) made.push_back(s->extra_data.back());
    }
    // The line that ended leaves the layer with the frame, so the nodes are counted only after it.
    frame();
    EXPECT_EQ(s->extra_data.size(), static_cast<size_t>(3 + extra)) << extra;
    EXPECT_EQ(reg().find(made.front()), nullptr) << "the oldest line ended";
    EXPECT_EQ(s->extra_data.front(), made[1]);
    EXPECT_EQ(on<ShadowLine>(gd().under_effect_layer.get()).size(), static_cast<size_t>(3 + extra));
  }
}

// Effects that ride on the host: the body wave at (0, -60) at the end of the frame, and the
// buff that made it gone after one wave; a bound pool on the victim; the room poison's
// tint.
TEST_F(SkillHandlersTest, EffectsOnTheHostAndTheRoomPoisonTint) {
  BuffPtr wave = row_on_hero("wave", "body_shock_wave",
                             {{"damage_type", "melee_damage"}, {"const_rate", 2}, {"destroy", 1}}, {{"max_layer", 1}});
  fire(wave);
  EXPECT_FALSE(buffs_of(hero->entity_id).has("wave")) << "a one-layer buff acts once";
  // The buff was already removed by its own firing; the wave waiting to join the hero must not
  // depend on it.
  frame();
  const std::vector<ShockWave*> waves = on<ShockWave>(hero);
  ASSERT_EQ(waves.size(), 1u);
  EXPECT_EQ(waves[0]->position(), (eng::Vec2{0, -60}));
  EXPECT_EQ(waves[0]->host_id, hero->entity_id);

  struct Scene : eng::Node2D, EffectScene {};
  services->effect().setup(room->make_child<Scene>());
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}}), "normal", {400, 0});
  // With bind set the pool becomes a child of the victim, so its position below is relative to
  // that monster. This handler runs without an attacker.
  const Json args = {{"alive_time", 2}, {"buff_ids", {"b_poison"}}, {"scale", 3}, {"bind", 1}};
  BuffPtr room_poison = row_on_hero("room", "add_room_buffs_host", args);
  fire(room_poison, 0, mob->entity_id);
  const std::vector<PoisonPool*> bound = on<PoisonPool>(mob);
  ASSERT_EQ(bound.size(), 1u);
  EXPECT_EQ(bound[0]->position(), (eng::Vec2{0, -60}));
  EXPECT_EQ(bound[0]->hitbox_scale, 3);
  EXPECT_TRUE(bound[0]->animation_name.empty()) << "hidden";
  EXPECT_EQ(services->effect().poison_count(), 1);
  // Just past the pool's alive_time of 2 seconds; its end must give back the one it added to the
  // poison count.
  seconds(2.1);
  EXPECT_EQ(services->effect().poison_count(), 0);
}

TEST_F(SkillHandlersTest, ABlackHoleFallsInsideTheRoomsSafeRectangle) {
  struct Room : RoomBase {
    Room() : RoomBase("Room") {}
  };
  auto* r = tree->root()->add_child(std::make_unique<Room>());
  // Moving the room off the origin makes room coordinates differ from world coordinates, which are
  // what the bounds are compared with.
  r->set_position({100, 200});
  r->viewport = {2000, 3000};
  challenge().current_room = eng::NodeRef<RoomBase>(r);
  BuffPtr b = row_on_hero("hole", "black_hole", {{"alive_time", 3.0}, {"instensity", 16}});
  // Twenty holes test the bounds on many placements instead of one lucky spot.
  for (int i = 0; i < 20; ++i) fire(b);
  const std::vector<BlackHole*> holes = on<BlackHole>(gd().under_effect_layer.get());
  ASSERT_EQ(holes.size(), 20u);
  for (BlackHole* h : holes) {
    const eng::Vec2 p = h->global_position();
    EXPECT_GE(p.x, challenge().min_pos().x);
    EXPECT_LE(p.x, challenge().max_pos().x);
    EXPECT_GE(p.y, challenge().min_pos().y);
    EXPECT_LE(p.y, challenge().max_pos().y);
    EXPECT_EQ(h->alive_time, 3.0);
  }
}

// A row that lacks an argument its handler reads: said once, nothing made, no crash.
TEST_F(SkillHandlersTest, ARowMissingAnArgumentIsReportedOnceAndMakesNothing) {
  // Gives handlers that look for an enemy something to aim at, so that a missing target is not
  // what keeps them from spawning.
  make_monster(attrs({{Attr::hp, 100}}), "normal", {300, 0});
  const char* handlers[] = {"fire_money_bullet", "foot_bullet",      "pistol_is_bullet",     "fire_sword",
                            "fire_blade",        "fire_black_wave",  "fire_track_bullet",    "poison_nova",
                            "fire_nurse_bullet", "fire_big_coin",    "fire_radar_bomb",      "fire_poison_bomb",
                            "invisible_bomb",    "shock_wave",       "black_hole",           "fire_bomb",
                            "fire_poison_pool",  "egg_bomb",         "fire_mushroom",        "omnislash",
                            "shadow_line",       "fire_crazy_shoot", "poison_jacket",        "fire_blood_bag",
                            "body_shock_wave",   "add_colli_dam",    "add_colli_buffs_host", "add_room_buffs_host"};
  for (const char* h : handlers) {
    // A new capture for each handler, so the count of messages below belongs to this one alone.
    eng::log::Capture log;
    // The row has no arguments at all. A cooldown of 0 and the passing draws let gated handlers
    // such as the pistol get as far as reading them.
    BuffPtr b = row_on_hero(std::string("bare_") + h, h, Json::object(), {{"cd", 0.0}});
    passing_draws();
    // Counts both effect layers and the hero's own children, because some of these handlers attach
    // what they make to a host.
    const size_t children =
        gd().effectlayer->children().size() + gd().under_effect_layer->children().size() + hero->children().size();
    // As their triggers call them: the counter-stepped coin with two values.
    const int values = std::string(h) == "fire_money_bullet" ? 2 : 4;
    // The hero is attacker and victim at once, so an effect bound to either would show up among
    // the children counted. The second firing is there to prove that the complaint is not
    // repeated.
    fire(b, hero->entity_id, hero->entity_id, values);
    fire(b, hero->entity_id, hero->entity_id, values);
    frame();
    EXPECT_EQ(
        gd().effectlayer->children().size() + gd().under_effect_layer->children().size() + hero->children().size(),
        children)
        << h << " made something";
    size_t said = 0;
    for (size_t at = log.text.find("needs the argument"); at != std::string::npos;
         at = log.text.find("needs the argument", at + 1)) {
      ++said;
    }
    EXPECT_EQ(said, 1u) << h << ":\n" << log.text;
  }
}

}  // namespace
