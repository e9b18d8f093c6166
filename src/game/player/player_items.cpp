#include "game/player/player_items.h"

#include <set>

#include "engine/core/log.h"

namespace kel {

namespace {

PlayerItemsPort* g_port = nullptr;

void missing_once(const std::string& what) {
  static std::set<std::string> told;
  if (told.insert(what).second) {
    eng::log_warning(eng::cat("the hero has no item records yet: ", what, " is not kept"));
  }
}

}  // namespace

void PlayerItemsPort::wear_treasure(eng::EntityId, const std::string& treasure_id) { missing_once(treasure_id); }

bool PlayerItemsPort::in_bag(eng::EntityId, const std::string& item_id) {
  missing_once(item_id);
  return false;
}

int PlayerItemsPort::wear_equip_item(eng::EntityId, const std::string& item_id) {
  missing_once(item_id);
  return -1;
}

void set_player_items_port(PlayerItemsPort* port) { g_port = port; }

PlayerItemsPort& player_items() {
  static PlayerItemsPort stand_in;
  return g_port ? *g_port : stand_in;
}

}  // namespace kel
