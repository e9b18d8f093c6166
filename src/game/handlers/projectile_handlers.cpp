// Buffs aimed at the hitting projectile ("p" rows).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/node.h"
#include "game/combat/buff/handler_registry.h"
#include "game/handlers/handler_families.h"
#include "game/projectiles/projectile_buff_target.h"

namespace kel {

namespace {

// The node as a buff target, found once per node (keyed by its slot and checked against its
// generation): a failed cross cast walks the whole class tree, on every crit of a shot.
ProjectileBuffTarget* buff_target_of(eng::Node& node) {
  struct Entry {
    std::uint32_t generation = 0;
    ProjectileBuffTarget* target = nullptr;
  };
  static std::vector<Entry> cache;
  const std::uint32_t slot = node.slot_index();
  if (slot >= cache.size()) cache.resize(static_cast<size_t>(slot) + 64);
  Entry& e = cache[slot];
  if (e.generation != node.slot_generation()) {
    e.generation = node.slot_generation();
    e.target = dynamic_cast<ProjectileBuffTarget*>(&node);
  }
  return e.target;
}

HandlerResult projectile_set_attr(eng::Node& node, const HandlerCall& c) {
  if (auto* p = buff_target_of(node)) p->set_attr(c.args, c.buff, c.attacker, c.victim);
  return {};
}

}  // namespace

void register_projectile_handlers(HandlerRegistry& reg) { reg.add_projectile("set_attr", projectile_set_attr); }

}  // namespace kel
