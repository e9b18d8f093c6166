/*
 * Wears and drops treasures, which stack by copies instead of filling slots. treasure_dic counts
 * the copies, while applied_ keeps for each id a stack with the attribute amounts of each copy;
 * wear pushes and drop pops, so the two move together. Attributes and buffs go to the entity in
 * node_entity_id. The queries read the counts and look the rest up in the tables.
 */
#include "game/player/c_treasure.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/combat_context.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

const Row* treasure_row(std::string_view id) {
  Services* s = services_if_any();
  return s ? s->setting().treasure.row(std::string(id)) : nullptr;
}

}  // namespace

bool C_Treasure::wear(const std::string& treasure_id) {
  const Row* row = treasure_row(treasure_id);
  if (!row) {
    eng::log_warning(eng::cat(eng::printable(treasure_id), " (no treasure row): nothing is worn"));
    return false;
  }
  Applied applied;
  if (C_RoleAttr* attr = combat::find<C_RoleAttr>(node_entity_id)) {
    if (const Json* attrs = cell_of(*row, "attr"); attrs && attrs->is_object()) {
      for (auto it = attrs->begin(); it != attrs->end(); ++it) {
        // Values that are not numbers are skipped. The amount returned is stored, as a cap may
        // take 10 from the first copy and just 4 from the second.
        if (it->is_number()) applied.emplace_back(it.key(), attr->add_name_attr(it.key(), it->get<double>()));
      }
    }
  }
  // Pushed even when empty, so that the stack stays as high as the number of copies.
  applied_[treasure_id].push_back(std::move(applied));
  if (C_Buff* store = combat::find<C_Buff>(node_entity_id)) store->set_by_cfg(texts_of(*row, "buffs"), node_entity_id);
  treasure_dic[treasure_id] += 1;
  return true;
}

bool C_Treasure::drop(const std::string& treasure_id) {
  int* n = treasure_dic.find(treasure_id);
  // A dropped treasure keeps its entry at 0, so a count below 1 means not worn.
  if (!n || *n < 1) return false;
  *n -= 1;
  if (std::vector<Applied>* copies = applied_.find(treasure_id); copies && !copies->empty()) {
    if (C_RoleAttr* attr = combat::find<C_RoleAttr>(node_entity_id)) {
      // The latest copy's amounts come off first: after copies that moved 10 and 4, a drop takes
      // back 4 and the next one 10.
      for (const auto& [name, v] : copies->back()) {
        if (v != 0.0) attr->add_name_attr(name, -v);
      }
    }
    copies->pop_back();
  }
  // Buff ids come from the row, so without one just the attributes are taken back.
  if (const Row* row = treasure_row(treasure_id)) {
    if (C_Buff* store = combat::find<C_Buff>(node_entity_id)) {
      for (const std::string& b : texts_of(*row, "buffs")) store->del_buff(b);
    }
  }
  return true;
}

int C_Treasure::count(std::string_view treasure_id) const {
  const int* n = treasure_dic.find(std::string(treasure_id));
  return n ? *n : 0;
}

int C_Treasure::get_rarity_count(int r) const {
  Services* s = services_if_any();
  if (!s) return 0;
  int total = 0;
  for (const auto& [id, n] : treasure_dic) {
    const ItemCfg* cfg = s->setting().item_cfg.find(id);
    // Counts copies, not kinds: three copies of one treasure add 3.
    if (cfg && cfg->rarity >= r && n > 0) total += n;
  }
  return total;
}

std::vector<std::string> C_Treasure::get_no_more_item_ids() const {
  std::vector<std::string> out;
  for (const auto& [id, n] : treasure_dic) {
    const Row* row = treasure_row(id);
    const int64_t limit = row ? int_of(*row, "wear_limit") : 0;
    // A limit of 0, or a missing row, means unlimited.
    if (limit > 0 && n >= limit) out.push_back(id);
  }
  return out;
}

std::string C_Treasure::find_counter_attr(std::string_view attr_name) const {
  for (const auto& [id, n] : treasure_dic) {
    if (n < 1) continue;
    const Row* row = treasure_row(id);
    const Json* attrs = row ? cell_of(*row, "attr") : nullptr;
    // The key alone decides, whatever its value; the first match in treasure_dic's order is
    // returned.
    if (attrs && attrs->is_object() && attrs->contains(std::string(attr_name))) return id;
  }
  return {};
}

// Takes off a single copy; further copies of the same treasure stay worn.
bool C_Treasure::find_and_drop(std::string_view attr_name) {
  const std::string id = find_counter_attr(attr_name);
  return !id.empty() && drop(id);
}

}  // namespace kel
