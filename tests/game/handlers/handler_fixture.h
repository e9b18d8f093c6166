// A combat world for the buff handler families: a hero that offers what the buff tick and
// the extra shots read of the player (worn weapons, suits, followers, rarities, the main
// weapon's targets), monsters, a weapon entity for weapon hits, the projectile scenes, and
// helpers that drive the clock and the events a row waits for.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_registry.h"
#include "game/combat/buff/buff_sys.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_fixture.h"
#include "game/combat/hitbox.h"
#include "game/core/effect_service.h"
#include "game/core/gd.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/c_treasure.h"
#include "game/projectiles/projectile.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"
#include "game/weapons/weapon_base.h"

namespace handler_test {

using namespace combat_test;
using Json = nlohmann::ordered_json;

class TestHero : public TestFighter, public BuffTickSource, public WeaponHolder {
 public:
  TestHero() : TestFighter("Player", false) {}
  std::vector<eng::EntityId> weapon_entity_array() const override { return weapons; }
  int circle_baby_count() const override { return babies; }
  int equip_rarity_count(int) const override { return rarity_count; }
  int treasure_rarity_count(int) const override { return 0; }
  int diff_suit_count() const override { return suits; }
  void fire_show() override { ++fire_shows; }
  std::vector<eng::Node*> get_weapon_target() const override { return targets; }

  std::vector<eng::EntityId> weapons;
  std::vector<eng::Node*> targets;
  int babies = 0;
  int rarity_count = 0;
  int suits = 0;
  int fire_shows = 0;
};

// Every weapon category, so that a weapon hit passes any row's weapon filter.
inline Json all_weapon_types() {
  return Json::array({"range", "pierce", "melee", "poison", "blunt", "overtime", "area"});
}

class HandlerFixture : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    register_projectile_scenes(eng::scenes());
  }
  void TearDown() override {
    services->effect().blind_state = false;
    CombatFixture::TearDown();
  }

  // The hero, in group "PLAYER", with the run data service pointed at it.
  TestHero* make_hero(PlayerAttr attr = {}, eng::Vec2 pos = {0, 0}) {
    auto node = std::make_unique<TestHero>();
    node->add_to_group("PLAYER");
    node->set_position(pos);
    node->end_at_zero = false;
    auto ra = std::make_unique<C_RoleAttr>(attr);
    ra->role_type = "player";
    TestHero* n = room->add_child(std::move(node));
    add_hurtbox(n, true);
    n->aim_position = n->global_position();
    n->entity_id = reg().create(std::move(ra), std::make_unique<C_RoundData>(), std::make_unique<C_Buff>());
    reg().bind_node(n->entity_id, n);
    challenge().set_player_id(n->entity_id);
    services->data_service().p_entity_id = n->entity_id;
    return n;
  }

  // A weapon entity of every category, worn by nobody in particular.
  eng::EntityId make_weapon(const Json& attr_map = Json::object()) {
    auto row = std::make_shared<const WeaponCfg>(WeaponCfg::from(
        Json{{"attr", attr_map}, {"weapon_type", all_weapon_types()}, {"atk_type_rate", Json::object()}}));
    return reg().create(std::make_unique<C_Weapon>("w-test", row), std::make_unique<C_Buff>());
  }

  // Runs `n` buff ticks on an entity's store, whatever its clock says.
  void ticks(eng::EntityId id, int n = 1) {
    for (int i = 0; i < n; ++i) {
      eng::Entity* e = reg().find(id);
      C_Buff* store = reg().get<C_Buff>(id);
      if (!e || !store) return;
      buff_tick(*e, *store);
    }
  }

  // Every later chance passes (draws of 0), for `n` draws.
  static void passing_draws(int n = 64) { BattleUtil::script_draws(std::vector<double>(n, 0.0)); }

  // A weapon hit of the hero on a monster that lands (and crits when asked).
  // The weapon of those hits: every category, no damage of its own, so that what a row
  // does to the monster is all that changes its hit points.
  eng::EntityId hit_weapon() {
    if (weapon_ == eng::kNoEntity || !reg().find(weapon_)) weapon_ = make_weapon({{"weapon_damage", 0}});
    return weapon_;
  }
  std::optional<DamageEvent> weapon_hit(TestFighter* hero, TestFighter* victim, bool crit, eng::EntityId bullet = 0) {
    boxes_.push_back(std::make_unique<Hitbox>());
    boxes_.back()->setup({.fighter_entity_id = hero->entity_id,
                          .damage_type = "ranged_damage",
                          .weapon_entity_id = hit_weapon(),
                          .bullet_entity_id = bullet,
                          .damage_event_type = DamageEventType::WEAPON_DAMAGE});
    BattleFighter f{victim->entity_id, victim->c_role_attr(), victim, victim};
    return BattleUtil::damage(*boxes_.back(), f, true, !crit);
  }
  // A monster's body hit on the hero; a draw of 100 makes it a miss.
  std::optional<DamageEvent> body_hit(TestFighter* mob, TestFighter* hero) {
    boxes_.push_back(std::make_unique<Hitbox>());
    boxes_.back()->setup({.fighter_entity_id = mob->entity_id,
                          .damage_type = "melee_damage",
                          .damage_event_type = DamageEventType::ENEMY_BODY_DAMAGE});
    return BattleUtil::enemy_damage(*boxes_.back(), hero->entity_id);
  }

  // Fires the fire handlers of a store's records of one event (target type empty), as the
  // event's owner does: on `receiver` with (arguments, record, attacker, victim).
  void fire_event(eng::EntityId holder, const std::string& buff_type, C_RoleAttr& receiver, eng::EntityId attacker = 0,
                  eng::EntityId victim = 0) {
    for (const BuffPtr& b : find_type_buff(buffs_of(holder).buff_data_list(), buff_type, "")) {
      buff_handlers().call_role(b->fire_func, b->fire_handler, receiver, b->fire_func_args(), *b, 4, attacker, victim);
    }
  }

  // The live children of a kind of a node (effects on a layer or on a fighter).
  template <class T>
  std::vector<T*> on(eng::Node* parent) {
    std::vector<T*> out;
    for (const auto& c : parent->children()) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !t->is_queued_for_deletion()) out.push_back(t);
    }
    return out;
  }

  // The live player projectiles on the effect layer.
  std::vector<PlayerProjectile*> bullets() {
    std::vector<PlayerProjectile*> out;
    for (const auto& c : gd().effectlayer->children()) {
      if (auto* p = dynamic_cast<PlayerProjectile*>(c.get()); p && !p->is_queued_for_deletion()) out.push_back(p);
    }
    return out;
  }

  // Wears the first treasure, else the first piece outside a suit, whose row lists the buff
  // row, else the pieces of the suit whose wearer tier lists it, one per slot up to the
  // tier's count; false when none does.
  bool wear_item_naming(const std::string& key, eng::EntityId hero) {
    auto names = [&](const RowPtr& row) {
      const std::vector<std::string> ids = texts_of(*row, "buffs");
      return std::find(ids.begin(), ids.end(), key) != ids.end();
    };
    for (const auto& [id, row] : services->setting().treasure.data) {
      if (!names(row)) continue;
      if (!reg().get<C_Treasure>(hero)) reg().add_component(hero, std::make_unique<C_Treasure>());
      C_Treasure& worn = *reg().get<C_Treasure>(hero);
      worn.set_entity_id(hero);
      return worn.wear(id.as_text());
    }
    for (const auto& [id, row] : services->setting().table("equip")->data) {
      if (!names(row) || !text_of(*row, "suit_id").empty()) continue;
      if (!reg().get<C_Equip>(hero)) reg().add_component(hero, std::make_unique<C_Equip>());
      C_Equip& worn = *reg().get<C_Equip>(hero);
      worn.node_entity_id = hero;
      return worn.wear_equip(id.as_text());
    }
    return wear_suit_tier_naming(key, hero);
  }
  bool wear_suit_tier_naming(const std::string& key, eng::EntityId hero) {
    for (const auto& [suit_id, suit] : services->setting().table("suit")->data) {
      for (int n = 1; n <= 6; ++n) {
        const std::string k = std::to_string(n);
        if (!suit->contains("buffs_" + k) || text_of(*suit, "buff_type_" + k) == "weapon") continue;
        const std::vector<std::string> ids = texts_of(*suit, "buffs_" + k);
        if (std::find(ids.begin(), ids.end(), key) == ids.end()) continue;
        if (!reg().get<C_Equip>(hero)) reg().add_component(hero, std::make_unique<C_Equip>());
        C_Equip& worn = *reg().get<C_Equip>(hero);
        worn.node_entity_id = hero;
        const int64_t need = int_of(*suit, "need_count_" + k);
        std::set<std::string> slots;
        for (const auto& [id, piece] : services->setting().table("equip")->data) {
          if (worn.suit_count(suit_id.as_text()) >= need) break;
          if (text_of(*piece, "suit_id") != suit_id.as_text() || !slots.insert(text_of(*piece, "slot")).second) continue;
          if (!worn.wear_equip(id.as_text())) return false;
        }
        return worn.suit_count(suit_id.as_text()) >= need && buffs_of(hero).has(key);
      }
    }
    return false;
  }

  double field(eng::EntityId id, Attr a) { return attr_of(id).attr.get(a); }
  double gold(eng::EntityId hero) { return round_of(hero).money(); }

 private:
  eng::EntityId weapon_ = eng::kNoEntity;
  std::vector<std::unique_ptr<Hitbox>> boxes_;
};

}  // namespace handler_test
