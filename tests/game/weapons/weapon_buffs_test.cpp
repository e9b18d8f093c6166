// Every weapon buff row of the game's buff table ("b-w-…"), held the way the game holds it:
// named in a weapon row's buffs, put on the mounted weapon's own store with the wearer as
// owner. Each row's event is driven (a hit or a crit of that weapon, the weapon's own
// attacks) and the effect checked, by what the row's trigger and handler say: a crit adds
// pierce to the shot once, a hit drops a coin or poisons by the row's chance, a dart passes
// poisoned enemies, every cd-th attack adds the katana's slash, every attack heals. No run
// may meet a missing handler or a call with the wrong number of values.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/core/log.h"
#include "fight_fixture.h"
#include "game/combat/battle_util.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_round_data.h"
#include "game/combat/hitbox.h"
#include "game/projectiles/blow_arrow_bullet.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/melee_bullet.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"

using namespace fight_test;
using namespace kel;

namespace {

class WeaponBuffsTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    BattleUtil::script_draws({});
  }

  std::vector<std::string> weapon_rows() {
    std::vector<std::string> out;
    for (const auto& [key, row] : services->setting().buff.data) {
      if (key.as_text().rfind("b-w-", 0) == 0) out.push_back(key.as_text());
    }
    return out;
  }
  const Json& row(const std::string& key) { return *services->setting().buff.row(key); }

  // A fresh hero, a sturdy monster and a weapon of `path` carrying the row; the previous
  // case's are taken away first.
  struct Case {
    TestFighter* hero;
    TestFighter* mob;
    WeaponBase* weapon;
  };
  Case fresh(const std::string& key, const std::string& path, const Json& attr) {
    take_away(made_);
    if (last_) last_->weapon_free();
    made_.clear();
    for (eng::Node2D* layer : {gd().effectlayer.get(), gd().under_effect_layer.get()}) {
      for (const auto& c : layer->children()) {
        if (auto* d = dynamic_cast<Destroyable*>(c.get())) d->_destroy();
        c->queue_free();
      }
    }
    frame();
    Case c;
    c.hero = make_player(attrs({{Attr::max_hp, 100}, {Attr::hp, 50}, {Attr::hit_rate, 100}}));
    services->data_service().p_entity_id = c.hero->entity_id;
    c.mob = make_monster(attrs({{Attr::hp, 1e9}, {Attr::max_hp, 1e9}}), "normal", {150, 0});
    Json a = attr;
    a["atk_range"] = 400.0;
    c.weapon = mount(add_weapon_row("w-test-" + key, path, a,
                                    {{"buffs", Json::array({key})},
                                     {"weapon_type", Json::array({"range", "pierce", "melee", "poison"})}}),
                     c.hero->entity_id);
    made_ = {c.hero, c.mob};
    last_ = c.weapon;
    return c;
  }

  // One hit of the weapon (through a shot of its, when given) that lands; a crit when asked.
  void weapon_hit(const Case& c, bool crit, eng::EntityId shot = eng::kNoEntity) {
    Hitbox box;
    box.setup({.fighter_entity_id = c.hero->entity_id,
               .damage_type = "ranged_damage",
               .weapon_entity_id = c.weapon->entity_id,
               .bullet_entity_id = shot});
    BattleFighter f{c.mob->entity_id, c.mob->c_role_attr(), c.mob, c.mob};
    attr_of(c.hero->entity_id).attr.set(Attr::crit_rate, crit ? 100 : 0);
    BattleUtil::damage(box, f, true, !crit);
  }

  // Watches one row's run for a missing handler or a call with the wrong number of values.
  struct Watch {
    explicit Watch(std::string k) : key(std::move(k)) { buff_handlers().clear_reported(); }
    ~Watch() {
      static const std::regex re("buff handler '([a-z_]+)' (is not defined|takes|is not in the list)");
      EXPECT_FALSE(std::regex_search(log.text, re)) << key << ":\n" << log.text;
    }
    std::string key;
    eng::log::Capture log;
  };

  std::vector<TestFighter*> made_;
  WeaponBase* last_ = nullptr;
};

TEST_F(WeaponBuffsTest, EveryWeaponRowDoesWhatItsTriggerAndHandlerSay) {
  const auto keys = weapon_rows();
  ASSERT_EQ(keys.size(), 26u);
  std::set<std::string> checked;
  for (const std::string& key : keys) {
    Watch w(key);
    const Json& r = row(key);
    const Json& a = r["fire_func_args"];
    const std::string fire = r["fire_func"], bt = r["buff_type"], tt = r["target_type"], et = r["effect_type"];
    EXPECT_EQ(text_of(r, "up_func"), "") << key;
    EXPECT_EQ(text_of(r, "down_func"), "") << key;

    if (bt == "crit" && tt == "p" && fire == "set_attr") {
      // A crit adds the row's pierce to the shot, once per shot.
      Case c = fresh(key, "weapons/rifle/rifle", {{"weapon_damage", 1.0}});
      std::unique_ptr<Bullet> b = build_bullet();
      b->setup({.shooter = c.hero->entity_id, .weapon = c.weapon->entity_id});
      PlayerProjectile* shot = add_to_effect_layer(std::move(b));
      weapon_hit(c, false, shot->entity_id);
      EXPECT_EQ(shot->bullet()->cfg_pierce_count, 0) << key << ": not on a plain hit";
      weapon_hit(c, true, shot->entity_id);
      weapon_hit(c, true, shot->entity_id);
      EXPECT_EQ(shot->bullet()->cfg_pierce_count, int_of(a, "attrValue")) << key;
      checked.insert(key);
    } else if (bt == "hit" && tt == "p" && fire == "set_attr") {
      // The dart passes a poisoned enemy: +1 pierce per such hit, none for a healthy one.
      Case c = fresh(key, "weapons/blow_arrow/blow_arrow", {{"weapon_damage", 1.0}});
      std::unique_ptr<BlowArrowBullet> d = build_blow_arrow_bullet();
      d->setup({.shooter = c.hero->entity_id, .weapon = c.weapon->entity_id, .damage_type = "poison_damage"});
      BlowArrowBullet* dart = gd().effectlayer->add_child(std::move(d));
      weapon_hit(c, false, dart->entity_id);
      EXPECT_EQ(dart->bullet()->cfg_pierce_count, 0) << key;
      BattleUtil::cast_buffs(c.hero->entity_id, c.mob->entity_id, {text_of(a, "fire_condition")});
      weapon_hit(c, false, dart->entity_id);
      weapon_hit(c, false, dart->entity_id);
      EXPECT_EQ(dart->bullet()->cfg_pierce_count, 2) << key;
      checked.insert(key);
    } else if (bt == "hit" && (fire == "add_round_data" || fire == "target_buff")) {
      // The row's chance (its rate plus luck, here 0): a draw just under it acts, one just
      // over it does not.
      const double chance = real_of(a, "const_prob_rate");
      for (const double draw : {chance + 0.5, chance - 0.5}) {
        Case c = fresh(key, "weapons/pistol/pistol", {{"weapon_damage", 1.0}});
        const bool passes = draw < chance;
        const double gold = round_of(c.hero->entity_id).money();
        BattleUtil::script_draws({draw, 99, 99, 99});
        weapon_hit(c, false);
        if (fire == "add_round_data") {
          EXPECT_NEAR(round_of(c.hero->entity_id).money() - gold, passes ? real_of(a, "get_v") : 0, 1e-9)
              << key << " at draw " << draw;
        } else {
          for (const std::string& id : texts_of(a, "buffs")) {
            EXPECT_EQ(buffs_of(c.mob->entity_id).has(id), passes) << key << " at draw " << draw;
          }
        }
      }
      checked.insert(key);
    } else if (et == "the_weapon_atk_counter" && fire == "more_katana") {
      // Under the fire cycle, one attack per tick: the slash on the cd-th attack and not
      // before, and it counts as one more attack of the katana.
      const int cd = static_cast<int>(real_of(r, "cd"));
      Case c = fresh(key, "weapons/katana/katana",
                     {{"cd", 0.01}, {"weapon_damage", 1.0}, {"alive_time", 0.05}, {"scale", 1.0}, {"bullet_scale", 1.0}});
      std::set<eng::EntityId> blades, slashes;
      for (int f = 0; f < 240 && static_cast<int>(blades.size()) < cd; ++f) {
        frame();
        for (const auto& ch : room->children()) {
          if (auto* m = dynamic_cast<MeleeBulletBase*>(ch.get()); m && m->entity_id) blades.insert(m->entity_id);
        }
        for (const auto& ch : gd().effectlayer->children()) {
          if (auto* s = dynamic_cast<KatanaMore*>(ch.get()); s && s->entity_id) slashes.insert(s->entity_id);
        }
        if (static_cast<int>(blades.size()) < cd) {
          EXPECT_TRUE(slashes.empty()) << key << " after " << blades.size();
        }
      }
      frame();
      ASSERT_EQ(static_cast<int>(blades.size()), cd) << key;
      EXPECT_EQ(slashes.size(), 1u) << key;
      EXPECT_EQ(weapon_of(c.weapon->entity_id).atk_counter, cd + 1) << key;
      checked.insert(key);
    } else if (et == "the_weapon_atk_counter" && fire == "prob_heal") {
      // Every attack heals the wearer by the row's amount.
      Case c = fresh(key, "weapons/syringe/syringe", {{"cd", 0.01}, {"weapon_damage", 1.0}, {"alive_time", 0.05}});
      seconds(1.0);
      const int attacks = weapon_of(c.weapon->entity_id).atk_counter;
      ASSERT_GT(attacks, 3) << key;
      EXPECT_NEAR(attr_of(c.hero->entity_id).hp(), 50 + attacks * real_of(a, "get_v"), 1e-6) << key;
      checked.insert(key);
    } else {
      ADD_FAILURE() << key << ": no check for " << bt << "/" << et << "/" << tt << "/" << fire;
    }
  }
  EXPECT_EQ(checked.size(), keys.size());
}

TEST_F(WeaponBuffsTest, AMissedHitFiresNoneOfTheHitRows) {
  for (const char* key : {"b-w-100035", "b-w-100055"}) {
    Case c = fresh(key, "weapons/pistol/pistol", {{"weapon_damage", 1.0}, {"hit_rate", 0.0}});
    attr_of(c.hero->entity_id).attr.set(Attr::hit_rate, 0);
    const double gold = round_of(c.hero->entity_id).money();
    Hitbox box;
    box.setup({.fighter_entity_id = c.hero->entity_id,
               .damage_type = "ranged_damage",
               .weapon_entity_id = c.weapon->entity_id});
    BattleFighter f{c.mob->entity_id, c.mob->c_role_attr(), c.mob, c.mob};
    BattleUtil::script_draws({50, 0, 0, 0});  // the hit roll fails; every chance after it would pass
    const std::optional<DamageEvent> e = BattleUtil::damage(box, f);
    ASSERT_TRUE(e.has_value());
    EXPECT_FALSE(e->is_hit) << key;
    EXPECT_EQ(round_of(c.hero->entity_id).money(), gold) << key;
    EXPECT_FALSE(buffs_of(c.mob->entity_id).has("b_poison")) << key;
  }
}

}  // namespace
