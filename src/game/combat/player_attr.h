// Attribute records: `PlayerAttr` of every fighter, `WeaponAttr` of one weapon and the
// per-hit bonus `DamageAttr`. Fields are plain numbers in arrays indexed by the enums of
// attr_names.h, so hot paths index them and tables, buffs and screens reach them by name.
// Every field starts at 0 (readers assume 0 where neither a row nor code set a value).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "game/tables/attr_names.h"
#include "game/tables/rows.h"

namespace kel {

class PlayerAttr {
 public:
  double get(Attr a) const { return v_[static_cast<size_t>(a)]; }
  void set(Attr a, double v) { v_[static_cast<size_t>(a)] = v; }
  void add(Attr a, double v) { v_[static_cast<size_t>(a)] += v; }
  double& ref(Attr a) { return v_[static_cast<size_t>(a)]; }

  // By name: nothing for a name that is not a field.
  std::optional<double> get(std::string_view name) const;
  bool set(std::string_view name, double v);

  // Fills the record from a hero row: every entry of the attribute map is assigned; the hero
  // key is kept in `character_id` (its number, and the text).
  void set_by_cfg(const std::string& hero_id, const AttrValues& attrs = {});
  // The hero row key (such as "1001"); empty for monsters and hazards.
  const std::string& character_key() const { return character_key_; }

 private:
  std::array<double, kAttrCount> v_{};
  std::string character_key_;
};

// The 50 attributes a check point keeps of the hero with their companions (no hit points).
inline constexpr Attr kSavedAttrs[] = {
    Attr::max_hp, Attr::atk_speed, Attr::regeneration, Attr::hp_steal, Attr::damage_rate, Attr::melee_damage,
    Attr::ranged_damage, Attr::eletric_damage, Attr::fire_damage, Attr::water_damage, Attr::poison_damage,
    Attr::b_poison_damage_rate, Attr::crit_rate, Attr::crit_dam_rate, Attr::speed, Attr::atk_range, Attr::lucky,
    Attr::def, Attr::damage_reduce, Attr::hit_rate, Attr::dodge, Attr::extra_dodge, Attr::resistance,
    Attr::knockback_distance, Attr::bounce_count, Attr::pierce_count, Attr::exp_rate, Attr::money_add,
    Attr::shop_price_rate, Attr::shop_refresh_count, Attr::pick_up_rate, Attr::suit_instead_count,
    Attr::room_size_rate, Attr::npc_reward, Attr::npc_begger, Attr::npc_demon, Attr::npc_wheel, Attr::effect_speed,
    Attr::ranged_bullet_count, Attr::area_w_rate, Attr::max_sheild, Attr::sheild_regeneration,
    Attr::reward_buff_trans, Attr::must_hit, Attr::reward_accept_no_buff_count, Attr::demon_no_buff_count,
    Attr::begger_no_buff_count, Attr::begger_must_drop_count, Attr::wheel_free_count, Attr::wheel_lucky_count,
};

class WeaponAttrRecord {
 public:
  WeaponAttrRecord() = default;
  // The record of hits without a weapon: 100 added to the hit chance, 150 to the crit
  // multiplier, nothing else.
  static WeaponAttrRecord unarmed();

  double get(WeaponAttr a) const { return v_[static_cast<size_t>(a)]; }
  void set(WeaponAttr a, double v) { v_[static_cast<size_t>(a)] = v; }
  void add(WeaponAttr a, double v) { v_[static_cast<size_t>(a)] += v; }
  std::optional<double> get(std::string_view name) const;
  bool set(std::string_view name, double v);

  // The weapon row id; empty for the unarmed record.
  const std::string& weapon_id() const { return weapon_id_; }
  // Every entry of the row's attribute map is assigned.
  void set_by_cfg(const std::string& weapon_id, const WeaponAttrValues& attrs = {});

 private:
  std::array<double, kWeaponAttrCount> v_{};
  std::string weapon_id_;
};

// The bonuses one hit gathers from its "f-attr" handlers.
struct DamageAttr {
  double damage_rate = 0.0;
  // Adds to the named field; false for a name it does not have.
  bool add(std::string_view name, double v) {
    if (name != "damage_rate") return false;
    damage_rate += v;
    return true;
  }
};

}  // namespace kel
