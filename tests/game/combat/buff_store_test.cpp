// Buff records and stacking: applications and layers, refresh rules, variant rows, removal,
// shared row arguments, casting with change rows, the calling convention of handlers and
// the check-point round trip.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "engine/core/log.h"

using namespace combat_test;

namespace {

class BuffStoreTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    record_handler("test_up");
    record_handler("test_down", HandlerArity::two);
    mob = make_monster();
  }
  C_Buff& store() { return buffs_of(mob->entity_id); }
  void apply(const std::string& key, int times = 1) {
    for (int i = 0; i < times; ++i) store().add_buff(buff_of_row(key, mob->entity_id));
  }
  TestFighter* mob = nullptr;
};

TEST_F(BuffStoreTest, StackingCountsApplicationsAndCapsLayers) {
  struct Case {
    const char* what;
    Json row;
    int times;
    int layers, applications, up_calls;
  } cases[] = {
      {"capped at 5", {{"max_layer", 5}, {"up_func", "test_up"}}, 7, 5, 7, 5},
      {"no cap", {{"max_layer", 0}, {"up_func", "test_up"}}, 7, 7, 7, 7},
      {"cap 1", {{"max_layer", 1}, {"up_func", "test_up"}}, 3, 1, 3, 1},
      {"no handler", {{"max_layer", 2}}, 3, 2, 3, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string key = eng::cat("t-stack-", n++);
    add_row(key, c.row);
    calls.clear();
    apply(key, c.times);
    BuffPtr b = store().find(key);
    ASSERT_TRUE(b) << c.what;
    EXPECT_EQ(b->layer_count, c.layers) << c.what;
    EXPECT_EQ(b->r_layer_count, c.applications) << c.what;
    EXPECT_EQ(static_cast<int>(calls.size()), c.up_calls) << c.what;
    for (const Call& call : calls) {
      EXPECT_EQ(call.values, 4) << "up handlers get four values";
      EXPECT_EQ(call.attacker, 0);
      EXPECT_EQ(call.victim, 0);
      EXPECT_EQ(call.receiver, mob->entity_id) << "they run on the owner's attribute set";
    }
  }
}

TEST_F(BuffStoreTest, RefreshRulesRenewTheLifetimeAsTheirTypeSays) {
  add_row("t-nt", {{"buff_type", "new_time"}, {"effect_type", "time"}, {"alive_time", 3.0}, {"max_layer", 2},
                   {"up_func", "test_up"}});
  add_row("t-nta", {{"buff_type", "new_time_add"}, {"effect_type", "time"}, {"alive_time", 3.0}, {"max_layer", 2},
                    {"up_func", "test_up"}});
  apply("t-nt");
  apply("t-nta");
  EXPECT_EQ(calls.size(), 2u) << "the first application always runs the up handler";
  calls.clear();
  for (const char* key : {"t-nt", "t-nta"}) store().find(key)->alive_time = 1.0;

  apply("t-nt");  // below the cap: a layer and a new lifetime, no handler
  EXPECT_EQ(store().find("t-nt")->layer_count, 2);
  EXPECT_EQ(store().find("t-nt")->alive_time, 3.0);
  EXPECT_TRUE(calls.empty());
  store().find("t-nt")->alive_time = 1.0;
  apply("t-nt");  // at the cap: counted, nothing renewed
  EXPECT_EQ(store().find("t-nt")->r_layer_count, 3);
  EXPECT_EQ(store().find("t-nt")->alive_time, 1.0);

  apply("t-nta");
  apply("t-nta");  // below and at the cap: renewed and the handler runs both times
  EXPECT_EQ(store().find("t-nta")->alive_time, 3.0);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(BuffStoreTest, AVariantRowStacksIntoItsTargetWithItsOwnHandlerArguments) {
  add_row("t-base", {{"max_layer", 5}, {"up_func", "test_up"}, {"up_func_args", {{"v", 1}}}, {"down_func", "test_down"}});
  add_row("t-variant", {{"buff_id", "t-base"}, {"max_layer", 5}, {"up_func", "test_up"}, {"up_func_args", {{"v", 2}}}});
  apply("t-base");
  apply("t-variant");
  ASSERT_EQ(store().size(), 1u);
  BuffPtr kept = store().find("t-base");
  EXPECT_EQ(kept->layer_count, 2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].args["v"], 2) << "the variant's own arguments";
  EXPECT_EQ(calls[1].layer_count, 2) << "on the kept record";
  store().del_buff("t-base");
  EXPECT_EQ(calls.back().name, "test_down") << "removals run the kept record's down handler";
  EXPECT_EQ(calls.back().values, 2);
}

TEST_F(BuffStoreTest, RemovalTakesOneApplicationAndEndsTheBuffAtZero) {
  add_row("t-plain", {{"max_layer", 5}});
  apply("t-plain", 7);
  BuffPtr b = store().find("t-plain");
  std::vector<int> layers;
  for (int i = 0; i < 7; ++i) {
    store().del_buff("t-plain");
    layers.push_back(b->layer_count);
  }
  EXPECT_EQ(layers, (std::vector<int>{4, 3, 2, 1, 0, 0, 0})) << "one layer per removal, never below 0";
  EXPECT_FALSE(store().has("t-plain"));
  store().del_buff("t-plain");  // an ended buff: nothing happens
  EXPECT_FALSE(store().has("t-plain"));

  // A down handler that zeroes the counts ends the buff at its first removal.
  buff_handlers().add_role("test_zero", HandlerArity::two, [](C_RoleAttr&, const HandlerCall& c) {
    c.buff.attr_reset();
    return HandlerResult{};
  });
  add_row("t-zero", {{"max_layer", 0}, {"down_func", "test_zero"}});
  apply("t-zero", 3);
  store().del_buff("t-zero");
  EXPECT_FALSE(store().has("t-zero"));
  buff_handlers().remove("test_zero");
}

TEST_F(BuffStoreTest, RemovalForAnOwnerThatIsGoneChangesNothing) {
  add_row("t-owned", {{"down_func", "test_down"}});
  TestFighter* other = make_monster();
  store().add_buff(buff_of_row("t-owned", other->entity_id));
  reg().remove(other->entity_id);
  eng::log::Capture cap;
  store().del_buff("t-owned");
  EXPECT_TRUE(store().has("t-owned"));
  EXPECT_EQ(store().find("t-owned")->r_layer_count, 1);
  EXPECT_EQ(cap.count(" no be attacker buff"), 1);
}

TEST_F(BuffStoreTest, SetByCfgAppliesEachListedIdOnce) {
  add_row("t-a", {{"up_func", "test_up"}});
  store().set_by_cfg({}, mob->entity_id);
  EXPECT_TRUE(store().empty());
  store().set_by_cfg({"t-a", "t-a"}, mob->entity_id);
  ASSERT_EQ(store().size(), 1u);
  EXPECT_EQ(store().find("t-a")->r_layer_count, 2);
  EXPECT_EQ(store().find("t-a")->attacker, mob->entity_id);
  EXPECT_EQ(store().find("t-a")->be_attacker, mob->entity_id);
}

TEST_F(BuffStoreTest, RecordsOfOneRowShareItsArguments) {
  TestFighter* second = make_monster();
  buffs_of(mob->entity_id).set_by_cfg({"b_poison"}, mob->entity_id);
  buffs_of(second->entity_id).set_by_cfg({"b_poison"}, second->entity_id);
  buffs_of(mob->entity_id).find("b_poison")->fire_func_args()["buff_gap"] = 5;
  EXPECT_EQ(buffs_of(second->entity_id).find("b_poison")->fire_func_args()["buff_gap"], 5);
  EXPECT_EQ((*buff_table().row("b_poison"))["fire_func_args"]["buff_gap"], 5);
  // A new column written into the row (the gate pass writes `be_attacker`) moves its cells;
  // the records still reach the same maps.
  (*buff_table().row("b_poison"))["be_attacker"] = 1;
  EXPECT_EQ(buffs_of(second->entity_id).find("b_poison")->fire_func_args()["buff_gap"], 5);
  // A table made afresh leaves the old records with the old row.
  services->setting().reset();
  EXPECT_FALSE((*buff_table().row("b_poison"))["fire_func_args"].contains("buff_gap"));
  EXPECT_EQ(buffs_of(second->entity_id).find("b_poison")->fire_func_args()["buff_gap"], 5);
}

TEST_F(BuffStoreTest, UnknownHandlersAndWrongArityDoNothingAndAreLoggedOnce) {
  add_row("t-unknown", {{"up_func", "no_such_handler"}});
  add_row("t-arity", {{"up_func", "test_down"}});  // takes exactly two; up handlers get four
  eng::log::Capture cap;
  apply("t-unknown", 3);
  apply("t-arity", 3);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(cap.count("no_such_handler"), 1);
  EXPECT_EQ(cap.count("'test_down' takes 2 values but was called with 4"), 1);
  EXPECT_EQ(store().find("t-unknown")->r_layer_count, 3) << "the buff itself is applied";
  // An empty name is no handler at all, and is not a problem.
  HandlerRegistry& reg = buff_handlers();
  BuffData b;
  C_RoleAttr& a = attr_of(mob->entity_id);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(reg.call_role("", a, b.fire_func_args(), b, 4)));
  EXPECT_EQ(reg.reported(), 2);
}

TEST_F(BuffStoreTest, CastsAreScaledByTheCastersChangeRows) {
  TestFighter* hero = make_player();
  // b-t-300014: +15 % poison speed per layer (fire_time_rate), cap 3.
  for (int i = 0; i < 2; ++i) buffs_of(hero->entity_id).set_by_cfg({"b-t-300014"}, hero->entity_id);
  BattleUtil::cast_buffs(hero->entity_id, mob->entity_id, {"b_poison", "b-t-3000440"});
  BuffPtr poison = store().find("b_poison");
  ASSERT_TRUE(poison);
  EXPECT_DOUBLE_EQ(poison->fire_time_rate, 1.3);
  EXPECT_EQ(poison->attacker, hero->entity_id);
  EXPECT_EQ(poison->be_attacker, mob->entity_id);
  EXPECT_DOUBLE_EQ(store().find("b-t-3000440")->fire_time_rate, 1.0) << "only the named buff changes";
  // A caster that is gone casts with no caster and no change.
  TestFighter* other = make_monster();
  reg().remove(hero->entity_id);
  BattleUtil::cast_buffs(hero->entity_id, other->entity_id, {"b_poison"}, 3);
  BuffPtr p2 = buffs_of(other->entity_id).find("b_poison");
  EXPECT_EQ(p2->attacker, 0);
  EXPECT_DOUBLE_EQ(p2->fire_time_rate, 1.0);
  EXPECT_EQ(p2->layer_count, 3);
}

// Casts skip the caster's store while no store anywhere holds a change row: what other
// stores do with theirs, or a store rebuilt or torn down, must never hide the rows a caster
// still holds.
TEST_F(BuffStoreTest, ChangeRowsStillScaleWhateverOtherStoresDoWithTheirs) {
  enum class Meanwhile { other_gains_and_loses, other_removed, own_restored };
  struct Case {
    const char* what;
    Meanwhile meanwhile;
  };
  const Case cases[] = {
      {"another fighter gains and loses the row", Meanwhile::other_gains_and_loses},
      {"another fighter holding it is removed", Meanwhile::other_removed},
      {"the caster's store is restored from its own check point", Meanwhile::own_restored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFighter* hero = make_player();
    TestFighter* other = make_monster();
    TestFighter* target = make_monster();
    C_Buff& own = buffs_of(hero->entity_id);
    own.set_by_cfg({"b-t-300014"}, hero->entity_id);
    switch (c.meanwhile) {
      case Meanwhile::other_gains_and_loses:
        buffs_of(other->entity_id).set_by_cfg({"b-t-300014"}, other->entity_id);
        buffs_of(other->entity_id).del_buff("b-t-300014");
        break;
      case Meanwhile::other_removed:
        buffs_of(other->entity_id).set_by_cfg({"b-t-300014"}, other->entity_id);
        reg().remove(other->entity_id);
        break;
      case Meanwhile::own_restored:
        own.dic_to_buff(own.buff_to_dic(), hero->entity_id);
        break;
    }
    BattleUtil::cast_buffs(hero->entity_id, target->entity_id, {"b_poison"});
    EXPECT_DOUBLE_EQ(buffs_of(target->entity_id).find("b_poison")->fire_time_rate, 1.15);
    // Once the caster lets its row go, its casts are plain again.
    own.del_buff("b-t-300014");
    TestFighter* next = make_monster();
    BattleUtil::cast_buffs(hero->entity_id, next->entity_id, {"b_poison"});
    EXPECT_DOUBLE_EQ(buffs_of(next->entity_id).find("b_poison")->fire_time_rate, 1.0);
  }
}

TEST_F(BuffStoreTest, ACheckPointKeepsEveryFieldAndRestoresOnlyTheRunStateWithoutHandlers) {
  TestFighter* hero = make_player();
  add_row("t-saved", {{"up_func", "test_up"}, {"up_func_args", {{"v", 4}}}, {"max_layer", 5}, {"effect_type", "time"},
                      {"alive_time", 2.5}});
  C_Buff& hs = buffs_of(hero->entity_id);
  for (int i = 0; i < 3; ++i) hs.add_buff(buff_of_row("t-saved", hero->entity_id, 99));
  BuffPtr b = hs.find("t-saved");
  b->sum = 1.25;
  b->temp_name = "def";
  b->temp_value = 12;
  b->extra_data = {5, 6};
  Json saved = hs.buff_to_dic();
  EXPECT_EQ(saved["t-saved"].size(), 32u);
  EXPECT_EQ(saved["t-saved"]["attacker"], 99);
  EXPECT_EQ(saved["t-saved"]["up_func_args"]["v"], 4);

  // An edited file: another handler with other arguments, another trigger, an id with no
  // row, and counts out of reach.
  saved["t-saved"]["up_func"] = "hp_add";
  saved["t-saved"]["fire_func"] = "buff_damage";
  saved["t-saved"]["up_func_args"] = {{"v", 1e9}};
  saved["t-saved"]["buff_type"] = "hit";
  saved["t-saved"]["effect_type"] = "";
  saved["no-such-buff"] = saved["t-saved"];
  calls.clear();
  C_Buff restored;
  restored.dic_to_buff(saved, hero->entity_id);
  EXPECT_TRUE(calls.empty()) << "no handler runs on a restore";
  EXPECT_EQ(restored.size(), 1u) << "the id with no row is left out";
  BuffPtr r = restored.find("t-saved");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->layer_count, 3);
  EXPECT_EQ(r->r_layer_count, 3);
  EXPECT_EQ(r->sum, 1.25);
  EXPECT_EQ(r->temp_name, "def");
  EXPECT_TRUE(r->extra_data.empty()) << "entity ids of the saving process name nothing here";
  EXPECT_EQ(r->attacker, 0);
  EXPECT_EQ(r->be_attacker, hero->entity_id);
  EXPECT_EQ(r->up_func, "test_up") << "handlers come from the table";
  EXPECT_EQ(r->fire_func, "");
  EXPECT_EQ(r->buff_type, "");
  EXPECT_EQ(r->effect_kind(), EffectKind::time);
  EXPECT_EQ(r->up_func_args()["v"], 4) << "arguments come from the table";
  EXPECT_EQ(r->up_func_args(), (*buff_table().row("t-saved"))["up_func_args"]);

  // Counts are cut to what a run reaches, and the layers to the row's cap.
  saved.erase("no-such-buff");
  saved["t-saved"]["layer_count"] = 1e11;
  saved["t-saved"]["r_layer_count"] = -7;
  saved["t-saved"]["temp_name"] = "no_such_attr";
  C_Buff wild;
  wild.dic_to_buff(saved, hero->entity_id);
  EXPECT_EQ(wild.find("t-saved")->layer_count, 5);
  EXPECT_EQ(wild.find("t-saved")->r_layer_count, 0);
  EXPECT_EQ(wild.find("t-saved")->temp_name, "");
}

TEST_F(BuffStoreTest, AnEntitysStoreIsItsOwnWhicheverWasAskedForLast) {
  TestFighter* other = make_monster();
  const eng::EntityId bare = reg().create(std::make_unique<C_RoleAttr>(PlayerAttr{}));
  eng::Entity& a = *reg().find(mob->entity_id);
  eng::Entity& b = *reg().find(other->entity_id);
  // Each order of asking, so that a store kept from one entity never answers for another.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(C_Buff::of(a), &store());
    EXPECT_EQ(C_Buff::of(b), &buffs_of(other->entity_id));
    EXPECT_EQ(C_Buff::of(*reg().find(bare)), nullptr) << "an entity without a store";
    EXPECT_EQ(C_Buff::of(b), &buffs_of(other->entity_id));
  }
  // A removed entity answers nothing at once, also right after its store was asked for.
  EXPECT_EQ(C_Buff::of(a), &store());
  reg().remove(mob->entity_id);
  EXPECT_EQ(C_Buff::of(a), nullptr);
}

// A plain function handler: what a call through a record's cache reaches without the
// std::function.
int plain_calls = 0;
eng::EntityId plain_attacker = -1;
HandlerResult plain_handler(C_RoleAttr&, const HandlerCall& c) {
  ++plain_calls;
  plain_attacker = c.attacker;
  return 1.0;
}
HandlerResult plain_weapon_handler(C_Weapon&, const HandlerCall&) { return {}; }

TEST_F(BuffStoreTest, PlainHandlersThroughACacheTakeOnlyTheValuesTheirNameTakes) {
  HandlerRegistry& reg = buff_handlers();
  BuffData b;
  C_RoleAttr& a = attr_of(mob->entity_id);
  HandlerCache cache;
  eng::log::Capture cap;
  struct Case {
    HandlerArity arity;  // registered again before the call: the cache stays current
    int values;
    bool runs;
  };
  const Case cases[] = {{HandlerArity::two, 2, true},         {HandlerArity::two, 4, false},
                        {HandlerArity::four, 4, true},        {HandlerArity::four, 2, false},
                        {HandlerArity::two_to_four, 2, true}, {HandlerArity::two_to_four, 3, true},
                        {HandlerArity::two_to_four, 4, true}};
  for (const Case& k : cases) {
    reg.add_role("test_plain", k.arity, plain_handler);
    plain_calls = 0;
    plain_attacker = -1;
    const HandlerResult r = reg.call_role("test_plain", cache, a, b.fire_func_args(), b, k.values, 7, 8);
    SCOPED_TRACE(testing::Message() << "arity " << static_cast<int>(k.arity) << ", " << k.values << " values");
    EXPECT_EQ(plain_calls, k.runs ? 1 : 0);
    EXPECT_EQ(std::holds_alternative<double>(r), k.runs);
    if (k.runs) {
      EXPECT_EQ(plain_attacker, k.values == 2 ? eng::kNoEntity : 7) << "two values carry no ids";
    }
  }
  // Another receiver's handler under the name sets the arity for the fighter's one too.
  reg.add<C_Weapon>("test_plain", HandlerArity::four, plain_weapon_handler);
  plain_calls = 0;
  reg.call_role("test_plain", cache, a, b.fire_func_args(), b, 2);
  EXPECT_EQ(plain_calls, 0);
  reg.call_role("test_plain", cache, a, b.fire_func_args(), b, 4);
  EXPECT_EQ(plain_calls, 1);
  reg.remove("test_plain");
  reg.call_role("test_plain", cache, a, b.fire_func_args(), b, 4);
  EXPECT_EQ(plain_calls, 1) << "a removed name runs nothing through an old cache";
  reg.clear_reported();
}

}  // namespace
