// The hero's equipment record: what is worn in the five body slots and the two hands, the
// suit counts with their set-bonus tiers, and a bag of four spare items in which equal
// items merge into their next rarity.
//
// Every piece applies its attributes, buffs and skin when it goes on and takes back exactly
// what it applied when it comes off: the attribute caps may swallow part of a piece's
// bonus, so the amounts really moved are kept per slot and only those are given back (a
// piece put on at a cap and taken off below it leaves the attribute where it started).
//
// A suit counts its worn pieces plus the wearer's `suit_instead_count`; tier N holds while
// the count is at least N, tiers add up. A wearer tier's buffs go on the hero, a weapon
// tier's on each worn weapon that shares one of the tier's categories.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ecs/component.h"
#include "game/tables/attr_names.h"
#include "game/tables/ordered_map.h"

namespace kel {

struct SuitCfg;

class C_Equip final : public eng::Component {
 public:
  static constexpr std::string_view COMPONENT_TYPE = "C_Equip";
  static constexpr int kBagSize = 4;
  // Skin names of the hands, empty and holding a weapon.
  static constexpr const char* Hand_L_Str = "hand/hand_lemp";
  static constexpr const char* Hand_R_Str = "hand/hand_remp";
  static constexpr const char* Hand_L_Use_Str = "hand/hand_luse";
  static constexpr const char* Hand_R_Use_Str = "hand/hand_ruse";

  struct SuitEntry {
    std::string suit_id;
    int suit_count = 0;
  };

  C_Equip();
  std::string_view type_key() const override { return COMPONENT_TYPE; }

  // slot -> item id; "" once emptied; a slot that never held an item has no entry.
  OrderedMap<std::string, std::string> equip;
  // The skin parts the wearer shows, in the order they were added.
  std::vector<std::string> suits;
  eng::EntityId node_entity_id = eng::kNoEntity;
  // One entry per suit with a count of at least 1.
  OrderedMap<std::string, SuitEntry> suit_dic;
  std::array<std::string, kBagSize> bag{};

  // Stores the wearer and shows the skins.
  void set_entity_id(eng::EntityId wearer);
  const OrderedMap<std::string, std::string>& get_equip() const { return equip; }
  bool slot_is_wear(std::string_view slot) const;
  // The item in a slot, "" for none.
  std::string worn(std::string_view slot) const;

  // Wears a piece into its slot; false when the slot is taken or the id has no equipment
  // row (logged), and then nothing changes.
  bool wear_equip(const std::string& equip_id);
  // Takes the piece in a slot off; false when the slot holds nothing.
  bool drop_equip(const std::string& slot);
  // Every worn suit counts n more pieces (n < 0: fewer), with the tiers crossed granted or
  // removed.
  void suit_instead_count_changed(int n);

  // The hero mounted or unmounted a weapon in a hand.
  void wear_weapon_suit(const std::string& hand, const std::string& weapon_id, eng::EntityId weapon_entity);
  void drop_weapon_suit(const std::string& hand);

  // Puts an item into the bag: merged with the first equal place that has a next item, or
  // into the first empty place; false (nothing changed) when the bag is full.
  bool in_bag(const std::string& item_id);
  // Merges equal bag items (the pair at the greatest first place wins), again and again.
  void check_merge_bag();
  // Moves a bag item onto its slot (a weapon onto `slot`, "l" or "r"), swapping with what is
  // there; false when nothing moved.
  bool exchange(int position, const std::string& slot = {});

  // Worn items (weapons included) of rarity at least r.
  int get_rarity_count(int r) const;
  // Suits with a count of at least 1.
  int get_diff_suit_count() const { return static_cast<int>(suit_dic.size()); }
  // The count of a suit, 0 when none of it is worn.
  int suit_count(std::string_view suit_id) const;

 private:
  // The attribute amounts a worn piece really applied.
  using Applied = std::vector<std::pair<Attr, double>>;

  int instead_count() const;
  void apply_tier(const SuitCfg& suit, int n, bool grant);
  // Tier n's buffs on one weapon, when it shares the tier's categories.
  void weapon_tier(const SuitCfg& suit, int n, eng::EntityId weapon, const std::string& weapon_id, bool grant);
  void show_skins();
  void replace_skin(const std::string& from, const std::string& to);

  OrderedMap<std::string, Applied> applied_;
};

}  // namespace kel
