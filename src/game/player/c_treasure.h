// The hero's trinkets: how many of each are held (in the order first worn; a count that
// falls to 0 stays as a key), with their attributes and buffs applied per copy and taken
// back per copy. As with equipment, each copy gives back exactly what it applied.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ecs/component.h"
#include "game/tables/attr_names.h"
#include "game/tables/ordered_map.h"

namespace kel {

class C_Treasure final : public eng::Component {
 public:
  static constexpr std::string_view COMPONENT_TYPE = "C_Treasure";
  std::string_view type_key() const override { return COMPONENT_TYPE; }

  eng::EntityId node_entity_id = eng::kNoEntity;
  OrderedMap<std::string, int> treasure_dic;

  void set_entity_id(eng::EntityId id) { node_entity_id = id; }
  // One more copy; false (nothing changed) for an id with no treasure row.
  bool wear(const std::string& treasure_id);
  // One copy fewer; false when none is held.
  bool drop(const std::string& treasure_id);
  int count(std::string_view treasure_id) const;
  int get_rarity_count(int r) const;
  std::vector<std::string> get_no_more_item_ids() const;
  // The first held treasure whose row grants the attribute, "" for none.
  std::string find_counter_attr(std::string_view attr_name) const;
  bool find_and_drop(std::string_view attr_name);

 private:
  using Applied = std::vector<std::pair<std::string, double>>;
  // What each held copy applied, oldest first.
  OrderedMap<std::string, std::vector<Applied>> applied_;
};

}  // namespace kel
