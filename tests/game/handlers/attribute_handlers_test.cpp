// The attribute handlers on fighters where their rules bite: stacks beyond a cap, grants
// that the run's caps and floors clamp, timed stacks, the base poison, the statuses cast by
// monsters and hazards, and the grants with side effects.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/combat/aura_effect.h"
#include "game/player/player_items.h"
#include "handler_fixture.h"

using namespace handler_test;

namespace {

class AttributeHandlersTest : public HandlerFixture {
 protected:
  void add(eng::EntityId owner, const std::string& key, eng::EntityId caster = 0) {
    buffs_of(owner).add_buff(buff_of_row(key, owner, caster ? caster : owner));
  }
  int layers(eng::EntityId owner, const std::string& id) {
    BuffPtr b = buffs_of(owner).find(id);
    return b ? b->layer_count : -1;
  }
};

// Applications past the cap grant nothing and give nothing back; a clamped grant gives
// back only what it really added, so copy by copy every stack ends exactly where it began.
TEST_F(AttributeHandlersTest, StacksTakenBackCopyByCopyEndWhereTheyBegan) {
  struct Case {
    const char* what;
    double value;
    int cap;
    int copies;
    double run_cap;  // the run's cap on the attribute (0: none)
    double floor;    // the fighter's floor (0: none)
    double granted;
    std::vector<double> given_back;
    const char* down = "clear_layer_count_attr";
  } cases[] = {
      {"three copies under a cap of 5", 3, 5, 3, 0, 0, 9, {3, 3, 3}},
      {"six copies: the first removal is the one beyond the cap", 3, 5, 6, 0, 0, 15, {0, 3, 3, 3, 3, 3}},
      {"seven copies", 3, 5, 7, 0, 0, 15, {0, 0, 3, 3, 3, 3, 3}},
      {"no cap: each removal gives back one copy's share, the copies held keep theirs", 3, 0, 3, 0, 0, 9, {3, 3, 3}},
      {"a single layer: the second copy granted nothing and gives nothing", 3, 1, 2, 0, 0, 3, {0, 3}},
      {"a single layer with clear_attr: back whole at once", 3, 1, 2, 0, 0, 3, {3, 0}, "clear_attr"},
      {"the run's cap swallows part of the fourth and all of the fifth", 3, 5, 5, 10, 0, 10, {2, 2, 2, 2, 2}},
      {"a floor swallows part of a negative stack", -3, 5, 3, 0, -5, -5, {-1, -2, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    add_row("b-test-stack",
            {{"up_func", "set_attr"},
             {"up_func_args", {{"attrName", "ranged_damage"}, {"attrType", "v"}, {"attrValue", c.value}}},
             {"down_func", c.down},
             {"down_func_args", {{"count", 1}}},
             {"max_layer", c.cap}});
    TestHero* hero = make_hero();
    const eng::EntityId id = hero->entity_id;
    if (c.run_cap != 0) round_of(id).set_type_v("lock_attr_max_dic", Json{{"ranged_damage", c.run_cap}});
    if (c.floor != 0) attr_of(id).lock_attr_min_dic = {{Attr::ranged_damage, c.floor}};
    for (int i = 0; i < c.copies; ++i) add(id, "b-test-stack");
    EXPECT_EQ(field(id, Attr::ranged_damage), c.granted);
    for (double back : c.given_back) {
      const double before = field(id, Attr::ranged_damage);
      buffs_of(id).del_buff("b-test-stack");
      EXPECT_EQ(before - field(id, Attr::ranged_damage), back);
    }
    EXPECT_EQ(field(id, Attr::ranged_damage), 0) << "exactly where it began";
    EXPECT_FALSE(buffs_of(id).has("b-test-stack"));
  }
}

// A percentage grant is taken of the stored field at the moment of the grant, as a whole
// number when both are whole.
TEST_F(AttributeHandlersTest, PercentGrantsTakeTheStoredFieldAtTheMoment) {
  TestHero* hero = make_hero(attrs({{Attr::max_hp, 23}, {Attr::max_hp_rate, 100}}));
  const eng::EntityId id = hero->entity_id;
  add(id, "b-g-10040");  // +25 % of maximum hit points, cap 5
  EXPECT_EQ(field(id, Attr::max_hp), 28) << "25 % of the stored 23 is 5, not of the rated 46";
  add(id, "b-g-10040");
  EXPECT_EQ(field(id, Attr::max_hp), 35) << "then 25 % of 28";
  buffs_of(id).del_buff("b-g-10040");
  buffs_of(id).del_buff("b-g-10040");
  EXPECT_EQ(field(id, Attr::max_hp), 23);
}

// A timed stack is re-granted whole at every application and taken back whole at expiry;
// at its cap a "new_time" status renews nothing.
TEST_F(AttributeHandlersTest, TimedStacksAreReGrantedAndEndWhole) {
  TestFighter* mob = make_monster();
  const eng::EntityId id = mob->entity_id;
  for (int i = 0; i < 4; ++i) add(id, "b-t-1000301");  // speed -10 for 3 s, cap 3, renewed on every add
  EXPECT_EQ(field(id, Attr::speed), -30);
  ticks(id, 30);
  add(id, "b-t-1000301");  // renews the lifetime at the cap
  ticks(id, 30);
  EXPECT_EQ(field(id, Attr::speed), -30);
  ticks(id);
  EXPECT_FALSE(buffs_of(id).has("b-t-1000301")) << "31 ticks after the last renewal";
  EXPECT_EQ(field(id, Attr::speed), 0) << "the one removal gives back 30";
}

// A timed grant recast on every hit, for each renewal kind below, at and beyond its cap:
// the grant, the ledger, the layers, the lifetime and the applications after N hits are
// what the stacking rule gives, also when the run's cap swallows part of the grant.
TEST_F(AttributeHandlersTest, TimedGrantsRecastEveryHitFollowTheStackingRule) {
  struct Case {
    const char* kind;
    int hits;
    double run_cap = 0;  // the run's cap on the attribute (0: none)
  } cases[] = {
      {"", 2},  {"", 3},  {"", 5},  {"new_time", 2},  {"new_time", 3},  {"new_time", 5},
      {"new_time_add", 2}, {"new_time_add", 3}, {"new_time_add", 5}, {"new_time_add", 5, 10}, {"", 5, 10},
  };
  constexpr int kCap = 3;
  constexpr double kValue = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(eng::cat("'", c.kind, "' x", c.hits, " run cap ", c.run_cap));
    add_row("b-test-timed",
            {{"buff_type", c.kind},
             {"effect_type", "time"},
             {"alive_time", 5.0},
             {"up_func", "set_time_attr"},
             {"up_func_args", {{"attrName", "ranged_damage"}, {"attrType", "v"}, {"attrValue", kValue}}},
             {"max_layer", kCap}});
    TestHero* hero = make_hero();
    const eng::EntityId id = hero->entity_id;
    if (c.run_cap != 0) round_of(id).set_type_v("lock_attr_max_dic", Json{{"ranged_damage", c.run_cap}});
    for (int i = 0; i < c.hits; ++i) {
      if (BuffPtr held = buffs_of(id).find("b-test-timed")) held->alive_time = 1.0;
      add(id, "b-test-timed");
    }
    const std::string kind = c.kind;
    const int layers = std::min(c.hits, kCap);
    // "new_time" grants at its first application only; the others re-grant at each layer.
    double granted = kind == "new_time" ? kValue : kValue * layers;
    if (c.run_cap != 0) granted = std::min(granted, c.run_cap);
    // The last hit renews the lifetime: "new_time_add" always, "new_time" below its cap.
    const bool renewed = kind == "new_time_add" || (kind == "new_time" && c.hits <= kCap);
    BuffPtr b = buffs_of(id).find("b-test-timed");
    ASSERT_TRUE(b);
    EXPECT_EQ(field(id, Attr::ranged_damage), granted);
    EXPECT_EQ(b->temp_value, granted);
    EXPECT_EQ(b->temp_name, "ranged_damage");
    EXPECT_EQ(b->layer_count, layers);
    EXPECT_EQ(b->r_layer_count, c.hits);
    EXPECT_EQ(b->alive_time, renewed ? 5.0 : 1.0);
  }
}

// The statuses of monsters and hazards: cast again while they last, they change nothing and
// end with their first cast; the sewage mutation lasts for the monster's life.
TEST_F(AttributeHandlersTest, StatusesCastAgainWhileTheyLastChangeNothing) {
  struct Case {
    const char* row;
    Attr attr;
    double grant;
    int ends_on_tick;  // 0: never
  } cases[] = {
      {"b-m-100010", Attr::damage_rate, 25, 52}, {"b-m-100011", Attr::speed, 25, 52},
      {"b-map-100001", Attr::speed, -30, 11},    {"b-map-100003", Attr::damage_rate, 20, 0},
      {"b-map-100004", Attr::speed, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    TestFighter* caster = make_monster();
    TestFighter* mob = make_monster();
    const eng::EntityId id = mob->entity_id;
    BattleUtil::cast_buffs(caster->entity_id, id, {c.row});
    ticks(id, 5);
    BattleUtil::cast_buffs(caster->entity_id, id, {c.row});
    EXPECT_EQ(field(id, c.attr), c.grant);
    const int end = c.ends_on_tick ? c.ends_on_tick : 200;
    ticks(id, end - 6);
    EXPECT_TRUE(buffs_of(id).has(c.row));
    ticks(id);
    EXPECT_EQ(buffs_of(id).has(c.row), c.ends_on_tick == 0);
    EXPECT_EQ(field(id, c.attr), c.ends_on_tick ? 0 : c.grant);
  }
}

// The base poison: per second (in battle) the caster's poison damage at half rate, raised by
// its damage rates, times the layers, cut by the holder's armour; nothing once the caster is
// gone; capped at 10 layers and ended whole 5.1 s after the last renewal below the cap.
TEST_F(AttributeHandlersTest, PoisonDealsItsLayersOfTheCastersDamagePerSecond) {
  struct Case {
    int casts;
    double poison_damage, damage_rate, poison_rate, def;
    bool caster_gone;
    double per_second;
  } cases[] = {
      {4, 6, 10, 20, 5, false, 11},   // floor(6 x 0.5 x 1.3 x 4 x 0.75)
      {1, 6, 0, 0, 0, false, 3},      //
      {2, 6, 0, 0, -15, false, 9},    // negative armour adds half
      {12, 10, 0, 0, 15, false, 25},  // ten layers at most, halved by def 15
      {3, 6, 10, 20, 5, true, 0},     // a caster that is gone deals nothing
      {1, 0.5, 0, 0, 0, false, 1},    // 0.25 rounds up to 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.casts << " casts, def " << c.def << (c.caster_gone ? ", caster gone" : ""));
    TestHero* hero = make_hero(attrs({{Attr::poison_damage, c.poison_damage},
                                      {Attr::damage_rate, c.damage_rate},
                                      {Attr::b_poison_damage_rate, c.poison_rate}}));
    TestFighter* mob = make_monster(attrs({{Attr::max_hp, 1000}, {Attr::hp, 1000}, {Attr::def, c.def}}));
    const eng::EntityId id = mob->entity_id;
    for (int i = 0; i < c.casts; ++i) BattleUtil::cast_buffs(hero->entity_id, id, {"b_poison"});
    EXPECT_EQ(layers(id, "b_poison"), std::min(c.casts, 10));
    if (c.caster_gone) reg().remove(hero->entity_id);
    ticks(id, 10);
    EXPECT_EQ(attr_of(id).hp(), 1000) << "the first period is not over";
    ticks(id);
    EXPECT_EQ(attr_of(id).hp(), 1000 - c.per_second);
    ticks(id, 10);
    EXPECT_EQ(attr_of(id).hp(), 1000 - 2 * c.per_second);
  }
  // Out of battle it counts down and ends whole, dealing nothing.
  TestHero* hero = make_hero(attrs({{Attr::poison_damage, 6}}));
  TestFighter* mob = make_monster(attrs({{Attr::max_hp, 1000}, {Attr::hp, 1000}}));
  for (int i = 0; i < 12; ++i) BattleUtil::cast_buffs(hero->entity_id, mob->entity_id, {"b_poison"});
  challenge().battle_status = false;
  ticks(mob->entity_id, 51);
  EXPECT_TRUE(buffs_of(mob->entity_id).has("b_poison"));
  ticks(mob->entity_id);
  EXPECT_FALSE(buffs_of(mob->entity_id).has("b_poison")) << "one removal ends all twelve applications";
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 1000);
}

// Replacing grants leave exactly one grant standing however often they run.
TEST_F(AttributeHandlersTest, ARandomGrantReplacesThePreviousPick) {
  TestHero* hero = make_hero();
  const eng::EntityId id = hero->entity_id;
  add(id, "b-t-500013");  // every 10 s one of five attributes
  BuffPtr b = buffs_of(id).find("b-t-500013");
  const Attr picks[] = {Attr::damage_rate, Attr::def, Attr::speed, Attr::dodge, Attr::atk_speed};
  for (int i = 0; i < 6; ++i) {
    buff_handlers().call_role(b->fire_func, attr_of(id), b->fire_func_args(), *b, 4);
    int standing = 0;
    for (Attr a : picks) standing += field(id, a) != 0 ? 1 : 0;
    EXPECT_EQ(standing, 1) << "fire " << i;
    EXPECT_NE(field(id, *attr_from_name(b->temp_name)), 0);
  }
  int glows = 0;
  for (const auto& c : gd().effectlayer->children()) {
    auto* fx = dynamic_cast<AuraEffect*>(c.get());
    glows += fx && fx->kind() == AuraEffect::Kind::five_force ? 1 : 0;
  }
  EXPECT_EQ(glows, 6) << "each pick shows the five-force glow";
}

class RecordingItems : public PlayerItemsPort {
 public:
  void suit_instead_count_changed(eng::EntityId, double delta) override { deltas.push_back(delta); }
  std::vector<double> deltas;
};

// The suit stand-in tells the equipment on every grant and on every removal that takes
// something back, not on one beyond its cap.
TEST_F(AttributeHandlersTest, TheSuitStandInTellsTheEquipment) {
  RecordingItems items;
  set_player_items_port(&items);
  TestHero* hero = make_hero();
  const eng::EntityId id = hero->entity_id;
  for (int i = 0; i < 5; ++i) add(id, "b-t-500002");  // +1 piece of every suit, cap 4
  EXPECT_EQ(field(id, Attr::suit_instead_count), 4);
  for (int i = 0; i < 5; ++i) buffs_of(id).del_buff("b-t-500002");
  set_player_items_port(nullptr);
  EXPECT_EQ(field(id, Attr::suit_instead_count), 0);
  EXPECT_EQ(items.deltas, (std::vector<double>{1, 1, 1, 1, -1, -1, -1, -1}));
}

}  // namespace
