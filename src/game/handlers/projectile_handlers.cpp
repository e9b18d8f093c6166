// Buffs aimed at the hitting projectile ("p" rows).
#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "game/combat/buff/handler_registry.h"
#include "game/handlers/handler_families.h"
#include "game/projectiles/projectile_buff_target.h"

namespace kel {

namespace {

HandlerResult projectile_set_attr(eng::Node& node, const HandlerCall& c) {
  if (auto* p = dynamic_cast<ProjectileBuffTarget*>(&node)) p->set_attr(c.args, c.buff, c.attacker, c.victim);
  return {};
}

}  // namespace

void register_projectile_handlers(HandlerRegistry& reg) { reg.add_projectile("set_attr", projectile_set_attr); }

}  // namespace kel
