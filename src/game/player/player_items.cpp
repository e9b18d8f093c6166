#include "game/player/player_items.h"

#include <nlohmann/json.hpp>
#include <set>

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

PlayerItemsPort* g_port = nullptr;

void missing_once(const std::string& what) {
  static std::set<std::string> told;
  if (told.insert(what).second) {
    eng::log_warning(eng::cat("the hero has no item records yet: ", what, " is not kept"));
  }
}

}  // namespace

void PlayerItemsPort::wear_treasure(eng::EntityId player, const std::string& treasure_id) {
  // Without the record a treasure still does what wearing it does (its attributes and its
  // buffs, whose up handlers run: followers come, locks are set); only its count is lost.
  missing_once(treasure_id + "'s count");
  Services* s = services_if_any();
  const Row* row = s ? s->setting().treasure.row(treasure_id) : nullptr;
  if (!row) {
    missing_once(treasure_id + " (no treasure row)");
    return;
  }
  if (C_RoleAttr* attr = combat::find<C_RoleAttr>(player)) {
    if (const Json* attrs = cell_of(*row, "attr"); attrs && attrs->is_object()) {
      for (auto it = attrs->begin(); it != attrs->end(); ++it) {
        if (it->is_number()) attr->add_name_attr(it.key(), it->get<double>());
      }
    }
  }
  if (C_Buff* store = combat::find<C_Buff>(player)) store->set_by_cfg(texts_of(*row, "buffs"), player);
}

bool PlayerItemsPort::in_bag(eng::EntityId, const std::string& item_id) {
  missing_once(item_id);
  return false;
}

int PlayerItemsPort::wear_equip_item(eng::EntityId, const std::string& item_id) {
  missing_once(item_id);
  return -1;
}

void PlayerItemsPort::set_bag(eng::EntityId, const std::vector<std::string>& places) {
  for (const std::string& id : places) {
    if (!id.empty()) missing_once(id + " (bag)");
  }
}

bool PlayerItemsPort::find_and_drop(eng::EntityId, const std::string& attr_name) {
  missing_once("a worn treasure with " + attr_name);
  return false;
}

void set_player_items_port(PlayerItemsPort* port) { g_port = port; }

PlayerItemsPort& player_items() {
  static PlayerItemsPort stand_in;
  return g_port ? *g_port : stand_in;
}

}  // namespace kel
