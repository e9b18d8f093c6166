// The buff tick: the 0.098 s clock of every store and the periodic triggers by effect type.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat_fixture.h"
#include "game/combat/buff/buff_sys.h"
#include "game/combat/c_weapon.h"
#include "game/core/effect_service.h"

using namespace combat_test;

namespace {

// A hero node that also answers what the tick counts on the player.
class TickHero : public TestFighter, public BuffTickSource {
 public:
  TickHero() : TestFighter("Player", false) {}
  std::vector<eng::EntityId> weapon_entity_array() const override { return weapons; }
  int circle_baby_count() const override { return babies; }
  // Tests write these fields between ticks. The overrides hand back their current values, so a
  // changed weapon list or follower count shows up on the next tick without touching the store.
  std::vector<eng::EntityId> weapons;
  int babies = 0;
};

// Drives a store one tick at a time and reads the outcome from `calls`, the shared list that the
// recorded handlers append to. Tests that look at a single phase clear `calls` first, otherwise
// fires from an earlier phase would be counted again.
class BuffTickTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    // The two names stand in the rows' `fire_func` and `down_func` columns. `test_down` is
    // registered with an arity of two, while `test_fire` keeps the default arity of
    // `record_handler`.
    record_handler("test_fire");
    record_handler("test_down", HandlerArity::two);
  }
  // Runs n ticks of an entity's store directly (one tick per call, the clock aside).
  void ticks(eng::EntityId id, int n) {
    // The id must belong to a live entity, because the result of `find` is dereferenced unchecked.
    // No time is passed in: one call stands for 0.098 s, so 11 calls are 1.078 s.
    for (int i = 0; i < n; ++i) buff_tick(*reg().find(id), buffs_of(id));
  }
  // The ticks (1-based) on which a test handler fired.
  std::vector<int> fired_ticks(eng::EntityId id, int n, const std::string& name = "test_fire") {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) {
      size_t before = calls.size();
      ticks(id, 1);
      for (size_t k = before; k < calls.size(); ++k) {
        if (calls[k].name == name) out.push_back(i);
      }
    }
    return out;
  }
  // Builds the player by hand, since the node has to be a `TickHero` for the weapon and follower
  // triggers to have something to count. The room owns the node, and the returned pointer is only
  // borrowed.
  TickHero* make_tick_hero() {
    auto node = std::make_unique<TickHero>();
    node->add_to_group("PLAYER");
    auto ra = std::make_unique<C_RoleAttr>();
    ra->role_type = "player";
    TickHero* n = room->add_child(std::move(node));
    n->entity_id = reg().create(std::move(ra), std::make_unique<C_RoundData>(), std::make_unique<C_Buff>());
    // The entity id exists only after `create`, so the binding and the player id come last. Both
    // are needed: one ties the entity to this node, the other tells the challenge service who the
    // player is.
    reg().bind_node(n->entity_id, n);
    challenge().set_player_id(n->entity_id);
    return n;
  }
};

TEST_F(BuffTickTest, TheClockRunsOneTickPerFrameAndCarriesTheSurplus) {
  TestFighter* mob = make_monster();
  add_row("t-time", {{"effect_type", "inner_cd"}});
  buffs_of(mob->entity_id).set_by_cfg({"t-time"}, mob->entity_id);
  C_Buff& store = buffs_of(mob->entity_id);
  eng::Entity& e = *reg().find(mob->entity_id);
  BuffPtr b = store.find("t-time");

  // 0.3 s holds three whole ticks, but a step runs at most one: 0.3 - 0.098 leaves 0.202 in
  // `delta_sum`.
  buff_sys_step(e, store, 0.3);
  EXPECT_NEAR(b->sum, 0.098, 1e-12) << "a long frame runs one tick";
  EXPECT_NEAR(store.delta_sum(), 0.202, 1e-12);
  // The carried time makes two short frames tick as well: 0.202 + 0.016 - 0.098 = 0.120, then
  // 0.120 + 0.016 - 0.098 = 0.038. The third frame only reaches 0.054, which is under 0.098.
  buff_sys_step(e, store, 0.016);
  buff_sys_step(e, store, 0.016);
  EXPECT_NEAR(b->sum, 0.294, 1e-12) << "the surplus is worked off one tick per frame";
  buff_sys_step(e, store, 0.016);
  EXPECT_NEAR(b->sum, 0.294, 1e-12) << "the third short frame finds less than a tick";
  EXPECT_NEAR(store.delta_sum(), 0.054, 1e-12);
}

// Fires follow the total elapsed time, so rounding up to whole ticks does not add up over the
// periods. With a `cd` of 1 s, tick 11 is at 1.078 s and tick 21 at 2.058 s; restarting the count
// at each fire would give 22 instead.
TEST_F(BuffTickTest, TimedBuffsExpireByTicksAndFireOnTheirPeriod) {
  struct Case {
    double alive, cd, rate;
    int run;
    std::vector<int> fires;
    int removed_on;  // 0: never
  } cases[] = {
      {5.0, 1.0, 1.0, 60, {11, 21, 31, 41, 52}, 52},
      {0.1, 0.0, 1.0, 5, {}, 2},
      {0.0, 3.0, 1.0, 124, {31, 62, 92, 123}, 0},
      {0.0, 5.0, 1.0, 155, {52, 103, 154}, 0},
      {0.0, 1.0, 1.15, 20, {9, 18}, 0},  // a period of about 0.87 s
  };
  int n = 0;
  for (const Case& c : cases) {
    TestFighter* mob = make_monster();
    // A fresh key for each case keeps its row apart from those of the earlier cases, which stay in
    // the table.
    const std::string key = eng::cat("t-timed-", n++);
    add_row(key, {{"effect_type", "time"}, {"alive_time", c.alive}, {"cd", c.cd}, {"fire_func", "test_fire"}});
    BuffPtr b = buff_of_row(key, mob->entity_id);
    b->fire_time_rate = c.rate;
    buffs_of(mob->entity_id).add_buff(b);
    calls.clear();
    std::vector<int> fires;
    int removed = 0;
    for (int i = 1; i <= c.run; ++i) {
      size_t before = calls.size();
      ticks(mob->entity_id, 1);
      if (calls.size() > before) fires.push_back(i);
      // Only the first tick without the record is kept; 0 stands for a buff that outlives the run.
      if (!removed && !buffs_of(mob->entity_id).has(key)) removed = i;
    }
    EXPECT_EQ(fires, c.fires) << key;
    EXPECT_EQ(removed, c.removed_on) << key;
    for (const Call& call : calls) EXPECT_EQ(call.values, 4);
  }
}

TEST_F(BuffTickTest, BetweenStagesAPoisonCountsDownAndExpiresWithoutDamage) {
  TestFighter* hero = make_player(attrs({{Attr::poison_damage, 10}}));
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}, {Attr::max_hp, 100}}));
  BattleUtil::cast_buffs(hero->entity_id, mob->entity_id, {"b_poison"});
  challenge().battle_status = false;
  // 60 ticks are 5.88 s, enough for the poison to run out although no damage is dealt.
  ticks(mob->entity_id, 60);
  EXPECT_FALSE(buffs_of(mob->entity_id).has("b_poison"));
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 100);

  challenge().battle_status = true;
  // The first poison has expired, so it is cast again. After 11 ticks (1.078 s) one pulse is due:
  // 0.5 x 10 = 5, taking 100 hp to 95.
  BattleUtil::cast_buffs(hero->entity_id, mob->entity_id, {"b_poison"});
  ticks(mob->entity_id, 11);
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 95) << "0.5 x poison_damage per second in battle";
  ASSERT_FALSE(mob->taken.empty());
  EXPECT_TRUE(mob->taken.back().is_buff);
  EXPECT_FALSE(mob->hurt_resets.back()) << "damage over time does not restart the hurt window";
}

TEST_F(BuffTickTest, KillBuffsFireOnEveryStepOfKillsStrictly) {
  TickHero* hero = make_tick_hero();
  add_row("t-kill", {{"effect_type", "kill"}, {"cd", 60.0}, {"fire_func", "test_fire"}});
  buffs_of(hero->entity_id).set_by_cfg({"t-kill"}, hero->entity_id);
  BuffPtr b = buffs_of(hero->entity_id).find("t-kill");
  C_RoundData& rd = round_of(hero->entity_id);
  rd.set_type_v("kill_normal", 7);
  // `sum` holds the kill count already accounted for. Starting it at the present 7 keeps kills
  // made before the pick-up from counting towards the first step.
  b->sum = 7;  // as an up handler sets it at pick-up
  std::vector<int> fired_at;
  for (int k = 8; k <= 190; ++k) {
    rd.set_type_v("kill_normal", k);
    size_t before = calls.size();
    ticks(hero->entity_id, 1);
    if (calls.size() > before) fired_at.push_back(k - 7);
  }
  // The gap must exceed 60, so the 60th kill is silent and the 61st fires. The mark then moves by
  // the step and not to the current count: from 7 to 67, so the next fire comes at count 128, 121
  // kills after pick-up. Moving it to 68 would delay that to 122.
  EXPECT_EQ(fired_at, (std::vector<int>{61, 121, 181}));
}

TEST_F(BuffTickTest, CounterStepsFireOncePerLayerWithTheGap) {
  TickHero* hero = make_tick_hero();
  add_row("t-every", {{"effect_type", "change_data_every"},
                      {"attr_name", "money"},
                      {"cd", 1.0},
                      {"fire_func", "test_fire"},
                      {"max_layer", 5}});
  // Adding the same row twice stacks one record to two layers, which `max_layer` 5 permits.
  for (int i = 0; i < 2; ++i) buffs_of(hero->entity_id).set_by_cfg({"t-every"}, hero->entity_id);
  C_RoundData& rd = round_of(hero->entity_id);
  // A jump of 5 with a step of 1 gives one fire per layer and not five. The size of the jump
  // reaches the handler as `buff_gap`.
  rd.add_money(5);
  ticks(hero->entity_id, 1);
  ASSERT_EQ(calls.size(), 2u) << "one fire per layer";
  EXPECT_EQ(calls[0].args["buff_gap"], 5);
  EXPECT_EQ(calls[0].values, 2);
  calls.clear();
  // The ticks at the lower value matter: a mark that followed the money down to 2 would see a rise
  // of 3 when it returns to 5.
  rd.add_money(-3);
  ticks(hero->entity_id, 3);
  rd.add_money(3);
  ticks(hero->entity_id, 1);
  EXPECT_TRUE(calls.empty()) << "a fall never lowers the mark; back at the old value nothing fires";
  rd.add_money(1);
  ticks(hero->entity_id, 1);
  EXPECT_EQ(calls.size(), 2u);
  calls.clear();
  challenge().battle_status = false;
  rd.add_money(4);
  // This tick moves the mark up to the new amount while the battle is off. Without it the gain
  // would still be pending, and would fire as soon as the battle resumes.
  ticks(hero->entity_id, 1);
  challenge().battle_status = true;
  ticks(hero->entity_id, 1);
  EXPECT_TRUE(calls.empty()) << "a movement outside battle is consumed without firing";
}

TEST_F(BuffTickTest, WeaponAttackCountersFollowTheWornWeapons) {
  TickHero* hero = make_tick_hero();
  auto weapon = [&](int attacks) {
    auto w = std::make_unique<C_Weapon>();
    w->atk_counter = attacks;
    return reg().create(std::move(w), std::make_unique<C_Buff>());
  };
  eng::EntityId w1 = weapon(0), w2 = weapon(0);
  // The two weapons attack in turn, so neither counter alone shows the total. The trigger compares
  // the sum over the worn weapons with its mark.
  hero->weapons = {w1, w2};
  add_row("t-atk", {{"effect_type", "weapon_atk_counter"}, {"cd", 10.0}, {"fire_func", "test_fire"}});
  buffs_of(hero->entity_id).set_by_cfg({"t-atk"}, hero->entity_id);
  std::vector<int> fired_at;
  for (int attacks = 1; attacks <= 30; ++attacks) {
    reg().get<C_Weapon>(attacks % 2 ? w1 : w2)->atk_counter += 1;
    size_t before = calls.size();
    ticks(hero->entity_id, 1);
    if (calls.size() > before) fired_at.push_back(attacks);
  }
  // Here a gap equal to the step is enough, unlike the kill trigger: with a `cd` of 10 the tenth
  // attack fires, not the eleventh.
  EXPECT_EQ(fired_at, (std::vector<int>{10, 20, 30})) << "non-strict";
  hero->weapons = {w1};
  ticks(hero->entity_id, 1);
  // Each weapon made 15 of the 30 attacks, so the worn total drops from 30 to 15 and the mark goes
  // with it. A mark left at 30 would ignore the next 15 attacks of the remaining weapon.
  EXPECT_EQ(buffs_of(hero->entity_id).find("t-atk")->sum, 15) << "dropping a weapon lowers the mark";
}

TEST_F(BuffTickTest, BlindnessFiresEveryTickAndItsEndRunsTheDownHandlerEveryTick) {
  // A reference into the effect service, so the assignments below change the state that the tick
  // reads.
  bool& blind = services->effect().blind_state;
  TickHero* hero = make_tick_hero();
  add_row("t-blind", {{"effect_type", "blind_eye"}, {"fire_func", "test_fire"}, {"down_func", "test_down"}});
  buffs_of(hero->entity_id).set_by_cfg({"t-blind"}, hero->entity_id);
  ticks(hero->entity_id, 2);
  blind = true;
  ticks(hero->entity_id, 2);
  blind = false;
  ticks(hero->entity_id, 1);
  // The trigger looks at the current state, not at its change: the down handler runs on both ticks
  // before the hero was ever blind. A down handler used here must therefore bear being run
  // repeatedly.
  EXPECT_EQ(call_names(), (std::vector<std::string>{"test_down", "test_down", "test_fire", "test_fire", "test_down"}));
}

TEST_F(BuffTickTest, WatchedValuesFireOnEveryChangeAndStandingNeedsTheBattle) {
  TickHero* hero = make_tick_hero();
  add_row("t-attr", {{"effect_type", "change_attr"}, {"attr_name", "speed"}, {"fire_func", "test_fire"}});
  add_row("t-baby", {{"effect_type", "baby_count"}, {"fire_func", "test_fire"}});
  add_row("t-stand",
          {{"effect_type", "stand_time"}, {"cd", 3.0}, {"fire_func", "test_fire"}, {"down_func", "test_down"}});
  buffs_of(hero->entity_id).set_by_cfg({"t-attr", "t-baby", "t-stand"}, hero->entity_id);
  C_RoleAttr& a = attr_of(hero->entity_id);
  ticks(hero->entity_id, 1);
  EXPECT_TRUE(calls.empty()) << "nothing differs from 0 yet";
  a.attr.set(Attr::speed, 40);
  hero->babies = 2;
  round_of(hero->entity_id).stand_time = 3.5;
  // All three triggers are met in one tick: speed 0 to 40, followers 0 to 2, and 3.5 s of standing
  // against a `cd` of 3. The two watched values are stored in `sum`, so they stay silent until
  // they change again.
  ticks(hero->entity_id, 1);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(buffs_of(hero->entity_id).find("t-attr")->sum, 40);
  EXPECT_EQ(buffs_of(hero->entity_id).find("t-baby")->sum, 2);
  calls.clear();
  round_of(hero->entity_id).stand_time = 0;  // moved
  ticks(hero->entity_id, 1);
  EXPECT_EQ(call_names(), (std::vector<std::string>{"test_down"}));
  EXPECT_EQ(buffs_of(hero->entity_id).find("t-stand")->sum, 0);
  calls.clear();
  challenge().battle_status = false;
  round_of(hero->entity_id).stand_time = 10;
  ticks(hero->entity_id, 1);
  EXPECT_TRUE(calls.empty()) << "standing counts only in battle";
}

// The three rows have a `cd` of 0.05 s, shorter than a tick, so all are due at once. The first
// handler deletes the second record during the walk: that one must not fire any more, and the
// third must not be skipped.
TEST_F(BuffTickTest, AHandlerThatRemovesALaterRecordDoesNotDisturbTheWalk) {
  TestFighter* mob = make_monster();
  add_row("t-first", {{"effect_type", "time"}, {"cd", 0.05}, {"fire_func", "test_remover"}});
  add_row("t-second", {{"effect_type", "time"}, {"cd", 0.05}, {"fire_func", "test_fire"}});
  add_row("t-third", {{"effect_type", "time"}, {"cd", 0.05}, {"fire_func", "test_fire"}});
  buff_handlers().add_role("test_remover", HandlerArity::two_to_four, [this, mob](C_RoleAttr&, const HandlerCall&) {
    buffs_of(mob->entity_id).del_buff("t-second");
    // A hand-made entry in the same list as the recorded handlers, so that the order of the calls
    // can be compared.
    calls.push_back({"test_remover", 0, 0, 0, 4, 0, Json()});
    return HandlerResult{};
  });
  buffs_of(mob->entity_id).set_by_cfg({"t-first", "t-second", "t-third"}, mob->entity_id);
  ticks(mob->entity_id, 1);
  EXPECT_EQ(call_names(), (std::vector<std::string>{"test_remover", "test_fire"}));
  // The handler captures this fixture and `mob`, so it must not stay registered after the test.
  buff_handlers().remove("test_remover");
}

TEST_F(BuffTickTest, TheSystemRunsOnTheFixedStepForEveryStoreWithANode) {
  TestFighter* mob = make_monster();
  add_row("t-inner", {{"effect_type", "inner_cd"}, {"inner_cd", 1.0}});
  buffs_of(mob->entity_id).set_by_cfg({"t-inner"}, mob->entity_id);
  frame(60);  // one second of 1/60 steps: 10 ticks of 0.098 s (0.98 s), 0.02 s carried
  // Goes through the frame loop instead of calling the tick directly. `sum` and `inner_time_sum`
  // advance together by whole ticks, so both read 0.98 and not the full second.
  EXPECT_NEAR(buffs_of(mob->entity_id).find("t-inner")->sum, 0.98, 1e-9);
  EXPECT_NEAR(buffs_of(mob->entity_id).find("t-inner")->inner_time_sum, 0.98, 1e-9);
}

}  // namespace

namespace {

// The tick's own rounding of seconds to nanoseconds must be the library's, halves and the
// edges of a 64-bit count included: tick counts are recorded in traces.
TEST(TickNanosTest, RoundsAsTheLibraryDoes) {
  // `llround` takes halves away from zero: a product of 2.5 gives 3, and -2.5 gives -3.
  // 9007199.254740993 s lies near 2^53 ns, where doubles stop holding each whole number, and 4.5e9
  // s and 4.7e9 s lie on either side of 2^62 ns. At 1e300 the result no longer fits, and the test
  // asks for whatever the library returns.
  std::vector<double> seconds = {0.0,     -0.0,     1.0 / 60, 0.098,     -0.098, 5.0,     1e-10,
                                 4.9e-10, 5e-10,    -5e-10,   1.5e-9,    2.5e-9, -2.5e-9, 0.49999999999999994,
                                 9007199.254740993, 4.5e9, 4.7e9, -4.7e9, 1e300, -1e300};
  // Adds the halves from -3.5 to 4.5 ns, on both sides of zero.
  for (int k = -4; k <= 4; ++k) seconds.push_back((k + 0.5) / 1e9);
  for (double s : seconds) EXPECT_EQ(kel::tick_nanos(s), std::llround(s * 1e9)) << s;
}

}  // namespace
