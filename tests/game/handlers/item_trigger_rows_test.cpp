// Trigger rows of treasures, suit tiers and unique pieces, worn the way the game wears them
// (the treasure, the unique piece, or the suit's pieces up to the tier), with the event the
// row waits for raised through its dispatcher and the effect checked: the rows whose
// handlers no row-shape table drives (heals, self-damage, thorns, hit-point conditions, the
// bonus on the poisoned, the earthquake), and what the shape tables only see land: what a
// cast does while it lasts, cooldowns and chances, one roll per tick, counts from the last
// firing. One table per family.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>

#include "engine/core/log.h"
#include "game/combat/earthquake_effect.h"
#include "game/projectiles/bomb.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/coin_bullet.h"
#include "game/projectiles/coin_drop.h"
#include "game/projectiles/invisible_bullet.h"
#include "game/projectiles/poison_jacket.h"
#include "game/projectiles/poison_nova.h"
#include "game/projectiles/shock_wave.h"
#include "game/tables/row_access.h"
#include "handler_fixture.h"

using namespace handler_test;

namespace {

class ItemTriggerRowsTest : public HandlerFixture {
 public:
  using HandlerFixture::attr_of;
  using HandlerFixture::body_hit;
  using HandlerFixture::bullets;
  using HandlerFixture::buffs_of;
  using HandlerFixture::fire_event;
  using HandlerFixture::frame;
  using HandlerFixture::gold;
  using HandlerFixture::on;
  using HandlerFixture::reg;
  using HandlerFixture::make_weapon;
  using HandlerFixture::round_of;
  using HandlerFixture::wear_item_naming;
  using HandlerFixture::ticks;
  using HandlerFixture::weapon_hit;

  // A fresh hero in battle, wearing the item that names `key`, and a sturdy monster.
  struct World {
    ItemTriggerRowsTest& t;
    TestHero* hero;
    TestFighter* mob;
    eng::EntityId id() const { return hero->entity_id; }
    C_RoleAttr& a() const { return t.attr_of(hero->entity_id); }
    C_RoleAttr& m() const { return t.attr_of(mob->entity_id); }
    C_Weapon& weapon(eng::EntityId w) const { return *t.reg().get<C_Weapon>(w); }
    // A buff-tick count past `seconds`.
    void run(double seconds) { t.ticks(id(), static_cast<int>(std::floor(seconds / 0.098 + 1e-9)) + 1); }
    // A hit of a monster on the hero: every draw `draw` (100: the hero dodges).
    std::optional<DamageEvent> hurt(double draw = 0) {
      std::vector<double> d(64, 0.0);
      d[0] = draw;
      BattleUtil::script_draws(d);
      return t.body_hit(mob, hero);
    }
    // A weapon hit of the hero on the monster that lands, every draw `draw`.
    std::optional<DamageEvent> strike(bool crit, double draw = 0) {
      BattleUtil::script_draws(std::vector<double>(64, draw));
      return t.weapon_hit(hero, mob, crit);
    }
    // A weapon hit of 100 that lands and does not crit.
    std::optional<DamageEvent> strike_100() { return t.strike_100(hero, mob); }
  };
  std::optional<DamageEvent> strike_100(TestHero* hero, TestFighter* mob) {
    boxes_.push_back(std::make_unique<Hitbox>());
    boxes_.back()->setup({.fighter_entity_id = hero->entity_id,
                          .damage_type = "ranged_damage",
                          .weapon_entity_id = make_weapon({{"weapon_damage", 100}}),
                          .damage_event_type = DamageEventType::WEAPON_DAMAGE});
    BattleUtil::script_draws(std::vector<double>(8, 0.0));
    BattleFighter f{mob->entity_id, mob->c_role_attr(), mob, mob};
    return BattleUtil::damage(*boxes_.back(), f, true, true);
  }
  std::vector<std::unique_ptr<Hitbox>> boxes_;
  // Sells one copy of a worn treasure.
  bool sell(const std::string& treasure, eng::EntityId hero) {
    C_Treasure* t = reg().get<C_Treasure>(hero);
    return t && t->drop(treasure);
  }
  struct Case {
    const char* key;
    int copies;
    std::function<void(World&)> run;
  };

  void run_family(const std::vector<Case>& cases) {
    static const std::regex refused("buff handler '([a-z_]+)' (is not defined|takes)");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      buff_handlers().clear_reported();
      eng::log::Capture log;
      for (eng::Node2D* layer : {gd().effectlayer.get(), gd().under_effect_layer.get()}) {
        for (const auto& n : layer->children()) n->queue_free();
      }
      frame();
      challenge().set_battle_status(true);
      TestHero* hero =
          make_hero(attrs({{Attr::max_hp, 1000}, {Attr::hp, 1000}, {Attr::hit_rate, 100}, {Attr::crit_rate, 100}}));
      TestFighter* mob = make_monster(attrs(
          {{Attr::max_hp, 1000}, {Attr::hp, 1000}, {Attr::melee_damage, 10}, {Attr::poison_damage, 10}, {Attr::hit_rate, 100}}));
      hero->targets = {mob};
      for (int i = 0; i < c.copies; ++i) ASSERT_TRUE(wear_item_naming(c.key, hero->entity_id)) << "no item names it";
      ASSERT_TRUE(buffs_of(hero->entity_id).has(c.key));
      World w{*this, hero, mob};
      c.run(w);
      EXPECT_FALSE(std::regex_search(log.text, refused)) << log.text;
      reg().remove(mob->entity_id);
      reg().remove(hero->entity_id);
      mob->queue_free();
      hero->queue_free();
      frame();
    }
  }
};

TEST_F(ItemTriggerRowsTest, TreasureTriggers) {
  run_family({
      {"b-t-300006", 1,  // a crit heals 1 when the draw is below 10 + a third of the luck
       [](World& w) {
         struct Step {
           double lucky, draw;
           bool crit;
           double healed;
         };
         for (const Step s : {Step{0, 9.9, true, 1}, Step{0, 15, true, 0}, Step{20, 15, true, 1},
                              Step{20, 0, false, 0}}) {
           w.a().attr.set(Attr::lucky, s.lucky);
           w.a().attr.set(Attr::hp, 500);
           ASSERT_TRUE(w.strike(s.crit, s.draw)) << s.lucky << " " << s.draw;
           EXPECT_EQ(w.a().hp(), 500 + s.healed) << "luck " << s.lucky << ", draw " << s.draw << ", crit " << s.crit;
         }
       }},
      {"b-t-300030", 1,  // a dodge heals 5 at a chance of 50; a hit that lands heals nothing
       [](World& w) {
         struct Step {
           double draw;
           bool dodged;
           double hp;
         };
         for (const Step s : {Step{100, true, 505}, Step{0, false, 490}}) {
           w.a().attr.set(Attr::hp, 500);
           std::vector<double> d(64, 49.9);
           d[0] = s.dodged ? 100 : 0;
           BattleUtil::script_draws(d);
           w.t.body_hit(w.mob, w.hero);
           EXPECT_EQ(w.a().hp(), s.hp) << (s.dodged ? "dodged" : "hit");
         }
         w.a().attr.set(Attr::hp, 500);
         std::vector<double> d(64, 50);
         d[0] = 100;
         BattleUtil::script_draws(d);
         w.t.body_hit(w.mob, w.hero);
         EXPECT_EQ(w.a().hp(), 500) << "a heal draw at 50 fails";
       }},
      {"b-t-200020", 1,  // about once a second the hero takes (1 + melee damage) through its armour
       [](World& w) {
         w.a().attr.set(Attr::melee_damage, 9);
         w.run(1.0);
         EXPECT_EQ(w.a().hp(), 990);
         w.a().attr.set(Attr::def, 5);  // armour 0.75
         w.run(1.0);
         EXPECT_EQ(w.a().hp(), 990 - 7);
       }},
      {"b-t-300007", 3,  // 1 per copy every 2 s, whatever the armour
       [](World& w) {
         w.a().attr.set(Attr::def, 30);
         w.run(2.0);
         EXPECT_EQ(w.a().hp(), 997);
       }},
      {"b-t-200019", 1,  // +10 damage rate on a poisoned monster
       [](World& w) {
         const std::optional<DamageEvent> plain = w.strike_100();
         ASSERT_TRUE(plain);
         EXPECT_EQ(plain->damage_value(), 100);
         BattleUtil::cast_buffs(w.mob->entity_id, w.mob->entity_id, {"b_poison"});
         const std::optional<DamageEvent> poisoned = w.strike_100();
         ASSERT_TRUE(poisoned);
         EXPECT_EQ(poisoned->damage_value(), 110);
       }},
      {"b-t-300008", 1,  // +0.1 damage rate per hurt: a hit the shield takes whole and a self-inflicted
                         // tick count, a dodged hit does not
       [](World& w) {
         double base = w.a().attr.get(Attr::damage_rate);
         struct Step {
           const char* what;
           std::function<void()> act;
           double grant;
         };
         const std::vector<Step> steps = {
             {"a hit", [&] { w.hurt(); }, 0.1},
             {"a dodged hit", [&] { w.hurt(100); }, 0.1},
             {"a hit the shield takes whole",
              [&] {
                w.a().attr.set(Attr::sheild, 500);
                w.hurt();
              },
              0.2},
             {"the self-damage treasure's tick",
              [&] {
                const double before = w.a().attr.get(Attr::damage_rate);
                ASSERT_TRUE(w.t.wear_item_naming("b-t-300007", w.id()));
                base += w.a().attr.get(Attr::damage_rate) - before;  // what the treasure itself brings
                w.run(2.0);
              },
              0.3},
         };
         for (const Step& s : steps) {
           s.act();
           EXPECT_NEAR(w.a().attr.get(Attr::damage_rate), base + s.grant, 1e-9) << s.what;
         }
       }},
      {"b-t-300054", 1,  // +25 damage rate for 5 s from a hit, not renewed by a hit within them
       [](World& w) {
         const double base = w.a().attr.get(Attr::damage_rate);
         auto rate = [&] { return w.a().attr.get(Attr::damage_rate) - base; };
         w.hurt();
         EXPECT_EQ(rate(), 25);
         w.run(3.0);
         w.hurt();
         EXPECT_EQ(rate(), 25) << "a second hit adds nothing";
         w.run(2.1);
         EXPECT_EQ(rate(), 0) << "over 5 s after the first hit, whatever came after";
         EXPECT_FALSE(w.t.buffs_of(w.id()).has("b-t-3000540"));
         w.hurt();
         EXPECT_EQ(rate(), 25) << "the next hit starts it again";
         w.hurt(100);
       }},
      {"b-t-300052", 1,  // +20 attack speed for 5 s from a dodge; a hit that lands gives nothing
       [](World& w) {
         const double base = w.a().attr.get(Attr::atk_speed);
         w.hurt();
         EXPECT_EQ(w.a().attr.get(Attr::atk_speed), base);
         w.hurt(100);
         EXPECT_EQ(w.a().attr.get(Attr::atk_speed), base + 20);
         w.run(5.0);
         EXPECT_EQ(w.a().attr.get(Attr::atk_speed), base);
       }},
      {"b-t-300033", 2,  // a hit breaks 5 armour per copy for 4 s at a chance of 20 per copy,
                         // renewed and stacked by later hits up to 25
       [](World& w) {
         auto def = [&] { return w.m().attr.get(Attr::def); };
         struct Step {
           const char* what;
           int ticks;
           double draw, def;  // draw -1: no hit
         };
         for (const Step s : {Step{"a hit at a draw of 40 misses the chance", 0, 40, 0},
                              Step{"a hit at 39.9 casts both copies' layers", 0, 39.9, -10},
                              Step{"3 s on, a hit stacks and renews", 30, 0, -20},
                              Step{"3 s on, within the renewed 4 s", 30, -1, -20},
                              Step{"a third hit reaches the cap", 0, 0, -25},
                              Step{"40 ticks after the last hit", 40, -1, -25},
                              Step{"the 41st tick ends it", 1, -1, 0}}) {
           w.t.ticks(w.mob->entity_id, s.ticks);
           if (s.draw >= 0) ASSERT_TRUE(w.strike(false, s.draw)) << s.what;
           EXPECT_EQ(def(), s.def) << s.what;
         }
       }},
      {"b-t-500012", 1,  // three marks of one thief activation: one 5 s coin timer on the hero, a
                         // coin a second in battle
       [](World& w) {
         for (int i = 0; i < 3; ++i) {
           w.t.fire_event(w.id(), "banana_thief_skill", w.a(), w.id(), w.id());
         }
         BuffPtr timer = w.t.buffs_of(w.id()).find("b-t-5000120");
         ASSERT_TRUE(timer);
         EXPECT_EQ(timer->layer_count, 1);
         const double gold = w.t.gold(w.id());
         BattleUtil::script_draws(std::vector<double>(64, 0.0));
         w.t.ticks(w.id(), 52);
         EXPECT_EQ(w.t.gold(w.id()) - gold, 5) << "five coins of 1 over its 5 s";
         // Past its 5 s the two surplus applications go one a tick, paying nothing more.
         w.t.ticks(w.id(), 2);
         EXPECT_FALSE(w.t.buffs_of(w.id()).has("b-t-5000120"));
         EXPECT_EQ(w.t.gold(w.id()) - gold, 5);
       }},
      {"b-t-400014", 1,  // +20 dodge at full health, -20 after a loss, +20 once healed to full
       [](World& w) {
         struct Step {
           const char* what;
           std::function<void()> act;
           double dodge;
         };
         const double base = w.a().attr.get(Attr::dodge) - 20;
         ASSERT_TRUE(w.t.buffs_of(w.id()).has("b-t-400014")) << "the treasure this case sells";
         const std::vector<Step> steps = {
             {"worn", [] {}, 20},
             {"a monster's hit", [&] { w.hurt(); }, -20},
             {"a heal short of full", [&] { w.a().hp_add(3, w.id()); }, -20},
             {"healed to full", [&] { w.a().hp_add(1000, w.id()); }, 20},
             {"a dodged hit", [&] { w.hurt(100); }, 20},
             {"a hit again", [&] { w.hurt(); }, -20},
             {"sold", [&] { ASSERT_TRUE(w.t.sell("t-400014", w.id())); }, 0},
         };
         for (const Step& s : steps) {
           s.act();
           EXPECT_EQ(w.a().attr.get(Attr::dodge), base + s.dodge) << s.what;
         }
       }},
  });
}

TEST_F(ItemTriggerRowsTest, SuitTriggers) {
  run_family({
      {"b-s-10093", 1,  // +1 regeneration once a loss leaves 20 hit points or fewer, gone at 20 again
       [](World& w) {
         const double base = w.a().attr.get(Attr::regeneration);
         struct Step {
           const char* what;
           std::function<void()> act;
           double bonus;
         };
         const std::vector<Step> steps = {
             {"a hit above the mark", [&] {
                w.a().attr.set(Attr::hp, 40);
                w.hurt();
              }, 0},
             {"a hit down to 20", [&] { w.hurt(); }, 1},
             {"a heal to 19", [&] {
                w.a().attr.set(Attr::hp, 10);
                w.a().hp_add(9, w.id());
              }, 1},
             {"a heal to 20", [&] { w.a().hp_add(1, w.id()); }, 0},
             {"a hit down to 12 again", [&] {
                w.a().attr.set(Attr::hp, 22);
                w.hurt();
              }, 1},
         };
         for (const Step& s : steps) {
           s.act();
           EXPECT_NEAR(w.a().attr.get(Attr::regeneration), base + s.bonus, 1e-9) << s.what;
         }
       }},
      {"b-s-10203", 1,  // a blade per 6 attacks counted from the last blade, none carried over; a
                        // weapon taken off lowers the count it starts from
       [](World& w) {
         const eng::EntityId a = w.t.make_weapon(), b = w.t.make_weapon();
         w.hero->weapons = {a, b};
         w.t.ticks(w.id(), 1);
         struct Step {
           const char* what;
           int a, b;
           std::vector<eng::EntityId> worn;
           size_t blades;
         };
         const std::vector<Step> steps = {
             {"5 attacks", 3, 2, {a, b}, 0},
             {"7 in one tick", 4, 3, {a, b}, 1},
             {"12", 6, 6, {a, b}, 1},
             {"13: six after the seventh", 7, 6, {a, b}, 2},
             {"one weapon off: the count drops to 7", 7, 6, {a}, 2},
             {"12 on the one left", 12, 6, {a}, 2},
             {"13", 13, 6, {a}, 3},
         };
         BattleUtil::script_draws(std::vector<double>(64, 0.0));
         for (const Step& s : steps) {
           w.weapon(a).atk_counter = s.a;
           w.weapon(b).atk_counter = s.b;
           w.hero->weapons = s.worn;
           w.t.ticks(w.id(), 1);
           EXPECT_EQ(w.t.bullets().size(), s.blades) << s.what;
         }
       }},
      {"b-s-10043", 1,  // a blunt hit carries a wave to the monster at 30 + luck/2; two casts in the
                        // window give waves of strength 2 then 1 on consecutive ticks
       [](World& w) {
         auto waves = [&] { return w.t.on<ShockWave>(gd().effectlayer.get()); };
         ASSERT_TRUE(w.strike(false, 30));
         EXPECT_FALSE(w.t.buffs_of(w.mob->entity_id).has("b-s-100430")) << "a draw of 30 fails";
         w.a().attr.set(Attr::lucky, 10);
         ASSERT_TRUE(w.strike(false, 34.9));
         ASSERT_TRUE(w.strike(false, 0));
         w.t.ticks(w.mob->entity_id, 1);
         EXPECT_TRUE(waves().empty()) << "nothing on the first tick";
         w.t.ticks(w.mob->entity_id, 1);
         ASSERT_EQ(waves().size(), 1u);
         EXPECT_EQ(waves()[0]->global_position(), w.mob->aim_position);
         EXPECT_EQ(waves()[0]->damage_const_rate, 2);
         w.t.ticks(w.mob->entity_id, 1);
         ASSERT_EQ(waves().size(), 2u);
         EXPECT_EQ(waves()[1]->damage_const_rate, 1);
         EXPECT_FALSE(w.t.buffs_of(w.mob->entity_id).has("b-s-100430"));
       }},
      {"b-s-10013", 1,  // coins thrown at a chance of luck/2, one roll per tick however much gold
       [](World& w) {
         auto coins = [&] { return w.t.on<CoinBullet>(gd().effectlayer.get()).size(); };
         w.t.ticks(w.id(), 1);
         struct Step {
           const char* what;
           double lucky, draw;
           size_t coins;
         };
         for (const Step s : {Step{"no luck, a draw of 0", 0, 0, 0}, Step{"luck 100, a draw of 49.9", 100, 49.9, 1},
                              Step{"luck 100, a draw of 50", 100, 50, 1}}) {
           w.a().attr.set(Attr::lucky, s.lucky);
           BattleUtil::script_draws(std::vector<double>(64, s.draw));
           for (int i = 0; i < 10; ++i) w.t.round_of(w.id()).add_money(1);
           w.t.ticks(w.id(), 1);
           EXPECT_EQ(coins(), s.coins) << s.what << ": ten coins in one tick";
         }
       }},
      {"b-s-10173", 1,  // a giant coin at 25 + luck/5 on a random monster, one roll per tick
       [](World& w) {
         w.a().attr.set(Attr::lucky, 0);
         w.t.ticks(w.id(), 1);
         for (const double draw : {25.0, 24.9}) {
           BattleUtil::script_draws(std::vector<double>(64, draw));
           for (int i = 0; i < 10; ++i) w.t.round_of(w.id()).add_money(1);
           w.t.ticks(w.id(), 1);
         }
         const std::vector<CoinDrop*> drops = w.t.on<CoinDrop>(gd().effectlayer.get());
         ASSERT_EQ(drops.size(), 1u) << "one for the tick at 24.9, none at 25";
         EXPECT_EQ(drops[0]->global_position(), w.mob->aim_position);
       }},
      {"b-s-10163", 1,  // 2 points of healing asked for, even at full hit points: a ring of eight
                        // needles at 50 + luck/5
       [](World& w) {
         w.a().attr.set(Attr::lucky, 0);
         w.a().attr.set(Attr::hp, w.a().get_attr(Attr::max_hp));
         for (const double draw : {50.0, 49.9}) {
           w.a().hp_add(2, w.id());
           BattleUtil::script_draws(std::vector<double>(64, draw));
           w.t.ticks(w.id(), 1);
         }
         EXPECT_EQ(w.t.bullets().size(), 8u) << "one ring, for the draw of 49.9";
       }},
      {"b-s-101932", 1,  // about once a second of battle, only while walking
       [](World& w) {
         auto quakes = [&] { return w.t.on<EarthquakeEffect>(gd().under_effect_layer.get()).size(); };
         w.hero->state = RoleState::Idle;
         BattleUtil::script_draws(std::vector<double>(64, 0.0));
         w.run(1.0);
         EXPECT_EQ(quakes(), 0u) << "standing still";
         w.hero->state = RoleState::Walk;
         BattleUtil::script_draws(std::vector<double>(64, 99.0));
         w.run(1.0);
         ASSERT_EQ(quakes(), 1u) << "a draw of 99 is below 100";
         EXPECT_EQ(w.t.on<EarthquakeEffect>(gd().under_effect_layer.get())[0]->global_position(),
                   w.hero->global_position());
         BattleUtil::script_draws(std::vector<double>(64, 100.0));
         w.run(1.0);
         EXPECT_EQ(quakes(), 1u) << "a draw of 100 fails";
       }},
  });
}

TEST_F(ItemTriggerRowsTest, UniquePieceTriggers) {
  run_family({
      {"b-e-300451", 1,  // 20 hit points lost in the run: +25 dodge and +50 speed for 5 s
       [](World& w) {
         const double dodge = w.a().attr.get(Attr::dodge), speed = w.a().attr.get(Attr::speed);
         struct Step {
           const char* what;
           int hits, ticks;
           double dodge, speed;
         };
         for (const Step s : {Step{"10 lost", 1, 1, 0, 0}, Step{"20 lost: cast on the tick", 1, 1, 25, 50},
                              Step{"51 ticks on", 0, 51, 25, 50}, Step{"the 52nd tick ends it", 0, 1, 0, 0},
                              Step{"40 lost", 2, 1, 25, 50}}) {
           for (int i = 0; i < s.hits; ++i) ASSERT_TRUE(w.hurt());
           w.t.ticks(w.id(), s.ticks);
           EXPECT_EQ(w.a().attr.get(Attr::dodge), dodge + s.dodge) << s.what;
           EXPECT_EQ(w.a().attr.get(Attr::speed), speed + s.speed) << s.what;
         }
       }},
      {"b-e-300351", 1,  // every 5 s: +100 speed and +5 armour for 3 s
       [](World& w) {
         const double speed = w.a().attr.get(Attr::speed), def = w.a().attr.get(Attr::def);
         w.run(5.0);
         EXPECT_EQ(w.a().attr.get(Attr::speed), speed + 100);
         EXPECT_EQ(w.a().attr.get(Attr::def), def + 5);
         const std::vector<InvisibleBullet*> burst = w.t.on<InvisibleBullet>(w.hero);
         ASSERT_EQ(burst.size(), 1u) << "the burst area rides on the wearer";
         EXPECT_EQ(burst[0]->damage_const_rate, 0.5);
         w.run(3.0);
         EXPECT_EQ(w.a().attr.get(Attr::speed), speed);
         EXPECT_EQ(w.a().attr.get(Attr::def), def);
       }},
      {"b-e-301951", 1,  // ten hits mark a monster ten times; knocked into a wall it bursts at 10
       [](World& w) {
         for (int i = 0; i < 10; ++i) ASSERT_TRUE(w.strike(false));
         BuffPtr mark = w.t.buffs_of(w.mob->entity_id).find("b-e-3019511");
         ASSERT_TRUE(mark);
         EXPECT_EQ(mark->layer_count, 10);
         w.t.fire_event(w.mob->entity_id, "collision", w.m(), mark->attacker, mark->be_attacker);
         const std::vector<InvisibleBullet*> bursts = w.t.on<InvisibleBullet>(gd().effectlayer.get());
         ASSERT_EQ(bursts.size(), 1u);
         EXPECT_EQ(bursts[0]->damage_const_rate, 10);
       }},
      {"b-e-300151", 1,  // the shield raised every 3 s takes one monster hit with a wave, then is gone
       [](World& w) {
         w.run(3.0);
         ASSERT_TRUE(w.t.buffs_of(w.id()).has("b-e-3001510"));
         ASSERT_TRUE(w.hurt());
         w.t.frame();
         EXPECT_EQ(w.t.on<ShockWave>(w.hero).size(), 1u);
         EXPECT_FALSE(w.t.buffs_of(w.id()).has("b-e-3001510"));
         ASSERT_TRUE(w.hurt());
         w.t.frame();
         EXPECT_LE(w.t.on<ShockWave>(w.hero).size(), 1u) << "no shield, no second wave";
       }},
      {"b-e-300251", 1,  // gold every tick: a bomb at most once per eleven ticks, a failed chance
                         // starting the cooldown all the same
       [](World& w) {
         auto bombs = [&] { return w.t.on<Bomb>(gd().effectlayer.get()).size(); };
         auto gold_ticks = [&](int n, double draw) {
           BattleUtil::script_draws(std::vector<double>(64, draw));
           for (int i = 0; i < n; ++i) {
             w.t.round_of(w.id()).add_money(1);
             w.t.ticks(w.id(), 1);
           }
         };
         struct Step {
           const char* what;
           int ticks;
           double draw;
           size_t bombs;
         };
         for (const Step s : {Step{"ten ticks", 10, 0, 0}, Step{"the eleventh", 1, 0, 1}, Step{"ten more", 10, 0, 1},
                              Step{"the 22nd, its chance failing", 1, 50, 1}, Step{"ten more", 10, 0, 1},
                              Step{"the 33rd", 1, 0, 2}}) {
           gold_ticks(s.ticks, s.draw);
           EXPECT_EQ(bombs(), s.bombs) << s.what;
         }
       }},
      {"b-e-300751", 1,  // two qualifying hits within a second launch one pair of pistols
       [](World& w) {
         auto pistols = [&] {
           size_t n = 0;
           for (PlayerProjectile* p : w.t.bullets()) n += dynamic_cast<BulletIsPistol*>(p) ? 1 : 0;
           return n;
         };
         w.run(1.0);
         ASSERT_TRUE(w.strike(false));
         ASSERT_TRUE(w.strike(false));
         EXPECT_EQ(pistols(), 2u);
         w.run(1.0);
         ASSERT_TRUE(w.strike(false));
         EXPECT_EQ(pistols(), 4u) << "a second later, the next pair";
       }},
      {"b-e-301451", 1,  // 30 gold within one tick: one roll, one ring of ten novas
       [](World& w) {
         w.t.ticks(w.id(), 1);
         w.t.round_of(w.id()).add_money(30);
         BattleUtil::script_draws(std::vector<double>(64, 0.0));
         w.t.ticks(w.id(), 1);
         EXPECT_EQ(w.t.on<PoisonNova>(gd().effectlayer.get()).size(), 10u);
         w.t.ticks(w.id(), 1);
         EXPECT_EQ(w.t.on<PoisonNova>(gd().effectlayer.get()).size(), 10u) << "no gold since, no roll";
       }},
      {"b-e-301551", 1,  // a hit on the wearer brings the gas jacket once its 6 s have run, not sooner
       [](World& w) {
         auto jackets = [&] { return w.t.on<PoisonJacket>(w.hero).size(); };
         struct Step {
           const char* what;
           int ticks;
           size_t jackets;
         };
         for (const Step s : {Step{"a hit at once", 0, 0}, Step{"a hit after 6 s", 62, 1},
                              Step{"another hit 1 s later", 11, 1}, Step{"a hit 6 s after the jacket", 51, 2}}) {
           w.t.ticks(w.id(), s.ticks);
           ASSERT_TRUE(w.hurt());
           EXPECT_EQ(jackets(), s.jackets) << s.what;
         }
       }},
      {"b-e-301351", 1,  // thorns: 2 x the wearer's armour back at whoever hurts it, hit or poison
       [](World& w) {
         struct Step {
           double def;
           bool by_poison;
           double reflected;
         };
         for (const Step s : {Step{5, false, 10}, Step{10, true, 20}, Step{0, false, 0}}) {
           w.a().attr.set(Attr::def, s.def);
           w.a().attr.set(Attr::hp, 1000);
           w.m().attr.set(Attr::hp, 1000);
           const size_t taken = w.mob->taken.size();
           if (s.by_poison) {
             BattleUtil::cast_buffs(w.mob->entity_id, w.id(), {"b_poison"});  // 10 x 0.5, through the armour
             w.run(1.0);
             w.t.buffs_of(w.id()).del_buff("b_poison");
           } else {
             ASSERT_TRUE(w.hurt());
           }
           EXPECT_EQ(w.m().hp(), 1000 - s.reflected) << "def " << s.def << (s.by_poison ? ", poisoned" : ", hit");
           EXPECT_GT(w.mob->taken.size(), taken) << "the attacker takes the blow even at 0";
         }
       }},
  });
}

}  // namespace
