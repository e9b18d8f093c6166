// Every row of the game's buff table whose handlers all belong to the attribute, damage
// over time and shot families: each is applied to a fighter in a small world (the hero's
// trigger rows by wearing their treasure or unique piece, or the suit's pieces up to the
// tier that names it), the clock or the event it waits for is driven, and the effect its
// rule states is checked. The rows are
// grouped by the shape of what they do; a test makes sure that every row has a shape, and
// every row's run is watched for a handler that is missing or called with the wrong
// number of values.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "engine/core/log.h"
#include "game/combat/aura_effect.h"
#include "game/handlers/attr_ledger.h"
#include "game/projectiles/blow_arrow_bullet.h"
#include "game/projectiles/bullet.h"
#include "game/tables/row_access.h"
#include "handler_fixture.h"

using namespace handler_test;

namespace {

const std::set<std::string>& families() {
  static const std::set<std::string> names = {"set_attr",
                                              "set_suit_attr",
                                              "set_attr_collector",
                                              "set_time_attr",
                                              "set_layer_attr",
                                              "set_attr_layer_count",
                                              "set_attr_layer_count_base",
                                              "fire_set_attr",
                                              "set_attr_reset",
                                              "rand_set_attr",
                                              "change_set_attr_start",
                                              "change_set_attr",
                                              "set_buff_attr_round",
                                              "clear_attr",
                                              "clear_attr_only",
                                              "clear_fire_attr",
                                              "clear_layer_count_attr",
                                              "clear_layer_count_attr_suit",
                                              "clear_layer_count_attr_collector",
                                              "clear_buff_layer_count",
                                              "buff_damage",
                                              "target_buff",
                                              "banana_gun_skill",
                                              "banana_gun",
                                              "inner_cd_extra_bullet",
                                              "extra_bullet",
                                              "set_round_data",
                                              "add_round_data",
                                              "random_damage"};
  return names;
}

// The rows that call a handler with a number of values it does not take, so they do
// nothing: a standing tick passes two values to a four-value handler, a crit passes four
// to a two-value one.
const std::set<std::string> kNoEffectByArity = {"b-90002", "b-90005"};

bool in_families(const Json& r) {
  bool any = false;
  for (const char* slot : {"up_func", "fire_func", "down_func"}) {
    const std::string f = r[slot].get<std::string>();
    if (f.empty()) continue;
    if (!families().count(f)) return false;
    any = true;
  }
  return any;
}

const std::set<std::string> kEvents = {"hit",      "crit",        "be_hit",     "dodge", "end_stage",
                                       "box_open", "shop_up_use", "end_reward", "enemy", "banana_thief_skill"};

// What a row does, by its triggers and handlers.
std::string shape_of(const Json& r) {
  const std::string et = r["effect_type"], bt = r["buff_type"], tt = r["target_type"];
  const std::string up = r["up_func"], fire = r["fire_func"];
  if (tt == "p") return "projectile";
  if (kEvents.count(bt) && !fire.empty()) return "event";
  if (et == "weapon_atk_counter") return "weapon_counter";
  if (fire == "buff_damage") return "damage_over_time";
  if (up == "change_set_attr_start") return "watch";
  if (et == "kill") return "kill";
  if (et == "change_data_every" || et == "change_data_every_all") return "counter_every";
  if (et == "blind_eye") return "blind";
  if (et == "stand_time") return "stand";
  if (et == "time" && !fire.empty()) return "timed_fire";
  if (et == "time" && (up == "set_attr" || up == "set_time_attr")) return "timed_grant";
  if (up == "set_round_data") return "round_data";
  if (et.empty() && fire.empty() && (up == "set_attr" || up == "set_suit_attr" || up == "set_attr_collector")) {
    return "grant";
  }
  return "";
}

// The first tick on which a time of `seconds` has been exceeded by whole ticks.
int ticks_past(double seconds) { return static_cast<int>(std::floor(seconds / 0.098 + 1e-9)) + 1; }

class BuffRowsTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    // Cast by a cream row; its handler belongs to another family.
    record_handler("set_cream_effect");
  }

  std::vector<std::string> rows(const std::string& shape) {
    std::vector<std::string> out;
    for (const auto& [key, row] : buff_table().data) {
      if (in_families(*row) && shape_of(*row) == shape) out.push_back(key.as_text());
    }
    return out;
  }
  const Json& row(const std::string& key) { return *buff_table().row(key); }
  // The id a row's buff is kept under (a variant row names the buff it stacks into).
  std::string bid(const std::string& key) { return text_of(row(key), "buff_id"); }

  // Watches one row's run: no handler of the families may be missing or refuse its call,
  // except for the rows that refuse by arity, which must.
  struct Watch {
    explicit Watch(std::string k) : key(std::move(k)) { buff_handlers().clear_reported(); }
    ~Watch() {
      static const std::regex re("buff handler '([a-z_]+)' (is not defined|takes)");
      std::set<std::string> refused;
      for (auto it = std::sregex_iterator(log.text.begin(), log.text.end(), re); it != std::sregex_iterator(); ++it) {
        if (families().count((*it)[1])) refused.insert((*it)[1]);
      }
      if (kNoEffectByArity.count(key)) {
        EXPECT_EQ(refused.size(), 1u) << key << " refuses its call by arity";
      } else {
        EXPECT_TRUE(refused.empty()) << key
                                     << " ran into a missing handler or a wrong number of values: " << *refused.begin();
      }
    }
    std::string key;
    eng::log::Capture log;
  };

  // A fresh pair for each row: the hero (with a monster as its weapon's target) and a
  // sturdy monster.
  struct Pair {
    TestHero* hero;
    TestFighter* mob;
  };
  // The pair of the row before, its shots and effects are cleared away first, so that no
  // strike or shot of one row lands on the next.
  Pair fresh(std::initializer_list<std::pair<Attr, double>> hero_attrs = {}) {
    for (TestFighter* n : made_) {
      if (reg().find(n->entity_id)) reg().remove(n->entity_id);
      n->queue_free();
    }
    made_.clear();
    for (eng::Node2D* layer : {gd().effectlayer.get(), gd().under_effect_layer.get()}) {
      for (const auto& c : layer->children()) {
        if (auto* shot = dynamic_cast<Projectile*>(c.get())) shot->_destroy();
        c->queue_free();
      }
    }
    frame();
    PlayerAttr ha = attrs({{Attr::max_hp, 1000}, {Attr::hp, 1000}, {Attr::crit_rate, 100}});
    for (auto& [a, v] : hero_attrs) ha.set(a, v);
    Pair p{make_hero(ha), make_monster(attrs({{Attr::max_hp, 1000}, {Attr::hp, 1000}}))};
    p.hero->targets = {p.mob};
    made_ = {p.hero, p.mob};
    return p;
  }
  std::vector<TestFighter*> made_;
  // A row on an owner, cast by `caster`, one application.
  void apply(const std::string& key, eng::EntityId owner, eng::EntityId caster) {
    BuffPtr b = buff_of_row(key, owner, caster);
    ASSERT_TRUE(b) << key;
    buffs_of(owner).add_buff(b);
  }
  void apply(const std::string& key, eng::EntityId owner) { apply(key, owner, owner); }
  // On the hero as the game puts it there: by wearing the treasure, unique piece or suit
  // pieces whose rows name it, when one does; else applied as it stands.
  void wear_or_apply(const std::string& key, TestHero* hero, eng::EntityId owner) {
    if (owner == hero->entity_id && wear_item_naming(key, owner)) {
      ++worn_by_items;
      return;
    }
    apply(key, owner);
  }
  int worn_by_items = 0;

  std::string up_name(const std::string& key) { return text_of(row(key)["up_func_args"], "attrName"); }
  std::string fire_name(const std::string& key) { return text_of(row(key)["fire_func_args"], "attrName"); }
  double fire_value(const std::string& key) { return real_of(row(key)["fire_func_args"], "attrValue"); }

  // What a fire handler has visibly done, compared with a snapshot taken before.
  struct Snapshot {
    double gold = 0, exp = 0, field = 0, mob_hp = 0;
    size_t bullets = 0;
  };
  Snapshot snap(const Pair& p, eng::EntityId receiver, const std::string& attr) {
    Snapshot s;
    s.gold = gold(p.hero->entity_id);
    s.exp = round_of(p.hero->entity_id).get_number("exp");
    if (auto a = attr_from_name(attr)) s.field = field(receiver, *a);
    s.mob_hp = attr_of(p.mob->entity_id).hp();
    s.bullets = bullets().size();
    return s;
  }
  // The effect of the row's fire handler: `receiver` ran it, `target` is who a cast lands on.
  void expect_fired(const std::string& key, const Pair& p, const Snapshot& before, eng::EntityId receiver,
                    eng::EntityId target) {
    const Json& r = row(key);
    const Json& a = r["fire_func_args"];
    const std::string fire = r["fire_func"];
    frame();  // deferred shots join the layer
    if (fire == "set_attr" || fire == "set_attr_layer_count") {
      EXPECT_NEAR(field(receiver, *attr_from_name(fire_name(key))) - before.field, fire_value(key), 1e-9) << key;
    } else if (fire == "set_attr_layer_count_base") {
      const double base = attr_of(receiver).get_attr(text_of(a, "baseAttrName"));
      EXPECT_NEAR(field(receiver, *attr_from_name(fire_name(key))) - before.field, fire_value(key) * base, 1e-9) << key;
    } else if (fire == "add_round_data" && text_of(a, "data_type") == "money") {
      double amount = real_of(a, "get_v");
      if (a.contains("v_base_attr")) amount *= attr_of(receiver).get_attr(text_of(a, "v_base_attr"));
      EXPECT_NEAR(gold(p.hero->entity_id) - before.gold, amount, 1e-9) << key;
    } else if (fire == "add_round_data") {
      EXPECT_GT(round_of(p.hero->entity_id).get_number("exp"), before.exp) << key;
    } else if (fire == "random_damage") {
      EXPECT_LT(attr_of(p.mob->entity_id).hp(), before.mob_hp) << key;
    } else if (fire == "target_buff") {
      for (const std::string& id : texts_of(a, "buffs")) {
        EXPECT_TRUE(buffs_of(target).has(id)) << key << " casts " << id;
      }
    } else if (fire == "extra_bullet" || fire == "banana_gun_skill" || fire == "inner_cd_extra_bullet") {
      const size_t expected = kNoEffectByArity.count(key) ? 0 : static_cast<size_t>(int_of(a, "bullet_count"));
      EXPECT_EQ(bullets().size() - before.bullets, expected) << key;
    } else if (fire == "rand_set_attr") {
      double raised = 0;
      for (const Json& pick : a["attrList"]) raised += field(receiver, *attr_from_name(pick[0].get<std::string>()));
      EXPECT_GT(raised, 0) << key << " grants one of its list";
    } else {
      ADD_FAILURE() << key << ": no check for " << fire;
    }
  }
};

TEST_F(BuffRowsTest, EveryRowOfTheFamiliesHasAShape) {
  int n = 0;
  for (const auto& [key, row] : buff_table().data) {
    if (!in_families(*row)) continue;
    ++n;
    EXPECT_NE(shape_of(*row), "") << key.as_text();
  }
  EXPECT_GT(n, 300);
}

// Added grants: on the hero and on a monster, twice (the second beyond a cap of 1), then
// taken back application by application: back where they started when the row has a
// removal handler, kept for the fighter's life when it has none.
TEST_F(BuffRowsTest, GrantsOnAddAreTakenBackByTheirRemoval) {
  const auto keys = rows("grant");
  EXPECT_GT(keys.size(), 190u);
  for (const std::string& key : keys) {
    Watch w(key);
    const Json& r = row(key);
    const std::string name = up_name(key);
    const std::string type = text_of(r["up_func_args"], "attrType");
    const double value = real_of(r["up_func_args"], "attrValue");
    const int cap = static_cast<int>(int_of(r, "max_layer"));
    const bool removal = !text_of(r, "down_func").empty();
    if (auto a = attr_from_name(name)) {
      Pair p = fresh();
      for (eng::EntityId id : {p.hero->entity_id, p.mob->entity_id}) {
        attr_of(id).attr.set(*a, 40);
        double granted = ledger::amount_of(type, value, 40);
        if (cap != 1) granted += ledger::amount_of(type, value, 40 + granted);
        apply(key, id);
        apply(key, id);
        EXPECT_NEAR(field(id, *a), 40 + granted, 1e-9) << key;
        buffs_of(id).del_buff(bid(key));
        buffs_of(id).del_buff(bid(key));
        EXPECT_FALSE(buffs_of(id).has(bid(key))) << key;
        EXPECT_NEAR(field(id, *a), removal ? 40 : 40 + granted, 1e-9) << key;
      }
    } else {
      // A weapon's own attribute: the buff is held and owned by the weapon.
      auto wa = weapon_attr_from_name(name);
      ASSERT_TRUE(wa) << key << ": " << name << " is no attribute";
      eng::EntityId weapon = make_weapon({{name, 4}});
      C_Weapon& wc = *reg().get<C_Weapon>(weapon);
      apply(key, weapon);
      apply(key, weapon);
      EXPECT_NEAR(wc.attr.get(*wa), 4 + ledger::amount_of(type, value, 4), 1e-9) << key << ": once on a weapon";
      buffs_of(weapon).del_buff(bid(key));
      EXPECT_NEAR(wc.attr.get(*wa), 4, 1e-9) << key;
      EXPECT_FALSE(buffs_of(weapon).has(bid(key))) << key;
    }
  }
}

// Timed grants: granted at once, taken back with the buff on the tick its lifetime ends.
TEST_F(BuffRowsTest, TimedGrantsEndWithTheirLifetime) {
  for (const std::string& key : rows("timed_grant")) {
    Watch w(key);
    const Json& r = row(key);
    const Attr a = *attr_from_name(up_name(key));
    Pair p = fresh();
    // Monster and hazard statuses are cast on monsters; the rest on the hero.
    const bool on_monster = key.rfind("b-m-", 0) == 0 || key.rfind("b-map-", 0) == 0;
    const eng::EntityId id = on_monster ? p.mob->entity_id : p.hero->entity_id;
    attr_of(id).attr.set(a, 40);
    apply(key, id, p.hero->entity_id);
    EXPECT_NEAR(field(id, a), 40 + real_of(r["up_func_args"], "attrValue"), 1e-9) << key;
    const std::string aura = text_of(r["param"], "aura");
    if (!aura.empty() && text_of(r, "up_func") == "set_attr") {
      int auras = 0;
      for (const auto& c : gd().under_effect_layer->children()) {
        auto* fx = dynamic_cast<AuraEffect*>(c.get());
        auras += fx && fx->target() == reg().node(id) ? 1 : 0;
      }
      EXPECT_EQ(auras, 1) << key << " shows its " << aura << " aura";
    }
    const int end = ticks_past(real_of(r, "alive_time"));
    ticks(id, end - 1);
    EXPECT_TRUE(buffs_of(id).has(bid(key))) << key << " lasts " << end - 1 << " ticks";
    ticks(id);
    EXPECT_FALSE(buffs_of(id).has(bid(key))) << key << " ends on tick " << end;
    EXPECT_NEAR(field(id, a), 40, 1e-9) << key;
  }
}

// Grants that follow a watched value: none until the tick sees the value, then the value
// times the rate, replaced when the value moves, taken back by the removal.
TEST_F(BuffRowsTest, WatchedGrantsFollowTheirValue) {
  for (const std::string& key : rows("watch")) {
    Watch w(key);
    const Json& r = row(key);
    const std::string et = r["effect_type"];
    const Attr granted = *attr_from_name(fire_name(key));
    Pair p = fresh();
    const eng::EntityId hero = p.hero->entity_id;
    auto watch = [&](int v) {
      if (et == "change_attr") attr_of(hero).attr.set(*attr_from_name(text_of(r, "attr_name")), v);
      if (et == "diff_suit_count") p.hero->suits = v;
      if (et == "baby_count") p.hero->babies = v;
      if (et == "rarity_wear") p.hero->rarity_count = v;
      if (et == "change_data") round_of(hero).set_type_v(text_of(r, "attr_name"), v);
    };
    watch(4);
    wear_or_apply(key, p.hero, hero);
    watch(4);  // over what the item itself brings
    const double base = field(hero, granted);
    EXPECT_TRUE(buffs_of(hero).has(bid(key))) << key;
    ticks(hero);
    EXPECT_NEAR(field(hero, granted), base + 4 * fire_value(key), 1e-9) << key;
    watch(2);
    ticks(hero);
    EXPECT_NEAR(field(hero, granted), base + 2 * fire_value(key), 1e-9) << key << ": replaced, not added";
    buffs_of(hero).del_buff(bid(key));
    const bool removal = !text_of(r, "down_func").empty();
    EXPECT_NEAR(field(hero, granted), removal ? base : base + 2 * fire_value(key), 1e-9) << key;
  }
  EXPECT_EQ(worn_by_items, 15) << "the rows of treasures and unique pieces held by the hero came through their item";
}

// Kill-counted grants: a step of kills past the count at pick-up grants once more, and the
// grant outlives the buff.
TEST_F(BuffRowsTest, KillCountedGrantsLastAsLongAsTheFighter) {
  for (const std::string& key : rows("kill")) {
    Watch w(key);
    const Json& r = row(key);
    const Attr a = *attr_from_name(fire_name(key));
    Pair p = fresh();
    const eng::EntityId hero = p.hero->entity_id;
    const double step = real_of(r, "cd");
    round_of(hero).set_type_v("kill_normal", 7);
    wear_or_apply(key, p.hero, hero);
    const double base = field(hero, a);
    ticks(hero);
    EXPECT_NEAR(field(hero, a), base, 1e-9) << key;
    round_of(hero).set_type_v("kill_normal", 7 + step + 1);
    ticks(hero);
    EXPECT_NEAR(field(hero, a), base + fire_value(key), 1e-9) << key;
    buffs_of(hero).del_buff(bid(key));
    EXPECT_FALSE(buffs_of(hero).has(bid(key)));
    EXPECT_NEAR(field(hero, a), base + fire_value(key), 1e-9) << key << ": no removal takes it back";
  }
  EXPECT_EQ(worn_by_items, 4) << "the rows of treasures and unique pieces held by the hero came through their item";
}

// Counter-stepped rows fire once a counter has moved by their step, in battle.
TEST_F(BuffRowsTest, CounterSteppedRowsFireWhenTheirCounterMoves) {
  for (const std::string& key : rows("counter_every")) {
    Watch w(key);
    const Json& r = row(key);
    Pair p = fresh({{Attr::lucky, 10}, {Attr::money_add, 2}});
    const eng::EntityId hero = p.hero->entity_id;
    const std::string counter = r["attr_name"];
    round_of(hero).set_type_v(counter, 3);
    wear_or_apply(key, p.hero, hero);
    const double from = buffs_of(hero).find(bid(key))->sum;
    round_of(hero).set_type_v(counter, from + real_of(r, "cd"));
    const Snapshot before = snap(p, hero, fire_name(key));
    passing_draws();
    ticks(hero);
    expect_fired(key, p, before, hero, hero);
  }
  EXPECT_EQ(worn_by_items, 7) << "the rows of treasures and unique pieces held by the hero came through their item";
}

TEST_F(BuffRowsTest, DamageOverTimeTakesTheCastersAttributesAndTheArmour) {
  for (const std::string& key : rows("damage_over_time")) {
    Watch w(key);
    const Json& r = row(key);
    const Json& a = r["fire_func_args"];
    Pair p = fresh({{Attr::ranged_damage, 5},
                    {Attr::melee_damage, 4},
                    {Attr::poison_damage, 6},
                    {Attr::damage_rate, 10},
                    {Attr::b_poison_damage_rate, 20}});
    attr_of(p.mob->entity_id).attr.set(Attr::def, 5);
    BattleUtil::cast_buffs(p.hero->entity_id, p.mob->entity_id, {key});
    const std::string type = text_of(a, "damage_type");
    double d = real_of(a, "const_damage") * real_of(a, "const_rate");
    if (type != "pure_damage") {
      const C_RoleAttr& h = attr_of(p.hero->entity_id);
      const double bonus = key == "b_poison" ? 20 : 0;
      d = (real_of(a, "const_damage") + h.get_attr(type)) * real_of(a, "const_rate") * (110 + bonus) / 100;
      d *= 0.75;  // def 5
    }
    const int first = ticks_past(real_of(r, "cd"));
    ticks(p.mob->entity_id, first - 1);
    EXPECT_EQ(attr_of(p.mob->entity_id).hp(), 1000) << key;
    ticks(p.mob->entity_id);
    EXPECT_EQ(attr_of(p.mob->entity_id).hp(), 1000 - whole_damage(d)) << key;
  }
}

// Blindness grants: once per blindness; outside one nothing is taken back while the one
// application stands; the removal takes it back.
TEST_F(BuffRowsTest, BlindnessGrantsOnceAndTheRemovalTakesItBack) {
  for (const std::string& key : rows("blind")) {
    Watch w(key);
    const Attr a = *attr_from_name(fire_name(key));
    Pair p = fresh();
    const eng::EntityId hero = p.hero->entity_id;
    wear_or_apply(key, p.hero, hero);
    const double base = field(hero, a);
    ticks(hero);
    EXPECT_EQ(field(hero, a), base) << key;
    services->effect().blind_state = true;
    ticks(hero, 3);
    EXPECT_NEAR(field(hero, a), base + fire_value(key), 1e-9) << key << ": once however long";
    services->effect().blind_state = false;
    ticks(hero, 2);
    EXPECT_NEAR(field(hero, a), base + fire_value(key), 1e-9) << key;
    buffs_of(hero).del_buff(bid(key));
    EXPECT_NEAR(field(hero, a), base, 1e-9) << key;
    EXPECT_FALSE(buffs_of(hero).has(bid(key)));
  }
  EXPECT_EQ(worn_by_items, 4) << "the rows of treasures and unique pieces held by the hero came through their item";
}

// Standing grants: once per standing spell, taken back on moving.
TEST_F(BuffRowsTest, StandingGrantsLastWhileStanding) {
  for (const std::string& key : rows("stand")) {
    Watch w(key);
    const Json& r = row(key);
    const Attr a = *attr_from_name(fire_name(key));
    Pair p = fresh();
    const eng::EntityId hero = p.hero->entity_id;
    const double grant = kNoEffectByArity.count(key) ? 0 : fire_value(key);
    wear_or_apply(key, p.hero, hero);
    const double base = field(hero, a);
    round_of(hero).stand_time = real_of(r, "cd") + 0.05;
    ticks(hero, 3);
    EXPECT_NEAR(field(hero, a), base + grant, 1e-9) << key;
    round_of(hero).stand_time = 0;
    ticks(hero);
    EXPECT_NEAR(field(hero, a), base, 1e-9) << key << ": moving takes it back";
  }
  EXPECT_EQ(worn_by_items, 2) << "the rows of treasures and unique pieces held by the hero came through their item";
}

// Timed rows with a fire handler fire on the tick their period is exceeded.
TEST_F(BuffRowsTest, TimedRowsFireOnTheirPeriod) {
  for (const std::string& key : rows("timed_fire")) {
    Watch w(key);
    const Json& r = row(key);
    Pair p = fresh({{Attr::lucky, 10}});
    const eng::EntityId hero = p.hero->entity_id;
    wear_or_apply(key, p.hero, hero);
    const Snapshot before = snap(p, hero, fire_name(key));
    passing_draws();
    ticks(hero, ticks_past(real_of(r, "cd")));
    expect_fired(key, p, before, hero, hero);
  }
  EXPECT_EQ(worn_by_items, 3) << "the rows of treasures and unique pieces held by the hero came through their item";
}

TEST_F(BuffRowsTest, EventRowsFireOnTheirEvent) {
  for (const std::string& key : rows("event")) {
    Watch w(key);
    const Json& r = row(key);
    const std::string bt = r["buff_type"], tt = r["target_type"];
    Pair p = fresh({{Attr::lucky, 10}, {Attr::money_add, 2}});
    const eng::EntityId hero = p.hero->entity_id, mob = p.mob->entity_id;
    round_of(hero).add_exp(100000);  // a level above 0 for the level-based strike
    // Hazard rows and the coin mark are held by a monster; the rest by the hero.
    const bool by_monster = key.rfind("b-map-", 0) == 0 || (bt == "be_hit" && tt == "f");
    const eng::EntityId holder = by_monster ? mob : hero;
    wear_or_apply(key, p.hero, holder);
    BuffPtr rec = buffs_of(holder).find(bid(key));
    if (text_of(r, "effect_type") == "inner_cd") rec->sum = rec->cd;  // the cooldown has run
    // The receiver of the handler and the entity a cast lands on.
    eng::EntityId receiver = hero, target = mob;
    if (bt == "be_hit" && tt == "t") target = hero;
    if (bt == "dodge" || by_monster) target = hero;
    if (bt == "enemy" || key.rfind("b-map-", 0) == 0) receiver = mob;
    if (bt == "banana_thief_skill") target = hero;
    const Snapshot before = snap(p, receiver, fire_name(key));
    if (bt == "hit" && !by_monster) {
      passing_draws();
      weapon_hit(p.hero, p.mob, false);
    } else if (bt == "crit") {
      passing_draws();
      weapon_hit(p.hero, p.mob, true);
    } else if (by_monster && bt == "be_hit") {
      passing_draws();
      weapon_hit(p.hero, p.mob, false);
    } else if (bt == "hit" || bt == "be_hit") {
      passing_draws();
      body_hit(p.mob, p.hero);
    } else if (bt == "dodge") {
      std::vector<double> draws(64, 0.0);
      draws[0] = 100;  // the monster misses
      BattleUtil::script_draws(draws);
      body_hit(p.mob, p.hero);
    } else if (bt == "enemy") {
      fire_event(hero, bt, attr_of(mob));
    } else if (bt == "banana_thief_skill") {
      passing_draws();
      fire_event(hero, bt, attr_of(hero), rec->attacker, rec->be_attacker);
    } else {
      passing_draws();
      fire_event(hero, bt, attr_of(hero));
    }
    expect_fired(key, p, before, receiver, target);
  }
  EXPECT_EQ(worn_by_items, 23) << "the rows of treasures, unique pieces and suit tiers held by the hero came through "
                                  "their item";
}

// Buffs aimed at the hitting projectile: a crit adds to the bullet's pierce once.
// Buffs of a weapon aimed at the hitting projectile: a crit adds to the bullet's pierce
// once; the dart's poison row adds on every hit of a poisoned monster.
TEST_F(BuffRowsTest, ProjectileRowsRaiseTheShotsPierce) {
  for (const std::string& key : rows("projectile")) {
    Watch w(key);
    const Json& r = row(key);
    const Json& a = r["fire_func_args"];
    Pair p = fresh();
    const bool conditional = a.contains("fire_condition");
    eng::EntityId shot = eng::kNoEntity;
    if (conditional) {
      BattleUtil::cast_buffs(p.hero->entity_id, p.mob->entity_id, {text_of(a, "fire_condition")});
      std::unique_ptr<BlowArrowBullet> dart = build_blow_arrow_bullet();
      dart->setup({.dir = {1, 0}, .shooter = p.hero->entity_id, .weapon = hit_weapon(), .distance = 1000});
      shot = gd().effectlayer->add_child(std::move(dart))->entity_id;
    } else {
      std::unique_ptr<Bullet> b = build_bullet();
      b->setup({.dir = {1, 0}, .shooter = p.hero->entity_id, .weapon = hit_weapon(), .distance = 1000});
      shot = add_to_effect_layer(std::move(b))->entity_id;
    }
    // Held by the weapon, owned by its wielder.
    buffs_of(hit_weapon()).add_buff(buff_of_row(key, p.hero->entity_id, p.hero->entity_id));
    const bool crit = r["buff_type"] == "crit";
    passing_draws();
    weapon_hit(p.hero, p.mob, crit, shot);
    weapon_hit(p.hero, p.mob, crit, shot);
    const int per_hit = static_cast<int>(real_of(a, "attrValue"));
    EXPECT_EQ(reg().get<C_Bullet>(shot)->cfg_pierce_count, conditional ? 2 * per_hit : per_hit) << key;
    buffs_of(hit_weapon()).del_buff(bid(key));
  }
}

TEST_F(BuffRowsTest, WeaponCountedRowsFireOnTheAttacksCounted) {
  for (const std::string& key : rows("weapon_counter")) {
    Watch w(key);
    const Json& r = row(key);
    Pair p = fresh();
    const eng::EntityId weapon = make_weapon();
    p.hero->weapons = {weapon};
    wear_or_apply(key, p.hero, p.hero->entity_id);
    const Snapshot before = snap(p, p.hero->entity_id, "");
    reg().get<C_Weapon>(weapon)->atk_counter = static_cast<int>(real_of(r, "cd")) - 1;
    ticks(p.hero->entity_id);
    EXPECT_EQ(bullets().size(), before.bullets) << key;
    reg().get<C_Weapon>(weapon)->atk_counter += 1;
    ticks(p.hero->entity_id);
    expect_fired(key, p, before, p.hero->entity_id, p.hero->entity_id);
  }
  EXPECT_EQ(worn_by_items, 1) << "the rows of treasures and unique pieces held by the hero came through their item";
}

TEST_F(BuffRowsTest, RunCounterRowsAddToTheirCounter) {
  for (const std::string& key : rows("round_data")) {
    Watch w(key);
    const Json& a = row(key)["up_func_args"];
    Pair p = fresh();
    const std::string counter = text_of(a, "data_type");
    const double before = round_of(p.hero->entity_id).get_number(counter);
    apply(key, p.hero->entity_id);
    EXPECT_EQ(round_of(p.hero->entity_id).get_number(counter), before + real_of(a, "get_v")) << key;
  }
}

}  // namespace
