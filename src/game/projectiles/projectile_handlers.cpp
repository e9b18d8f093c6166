/*
 * Registers the "set_attr" projectile handler, which passes a buff's arguments to the projectile
 * node itself.
 */
#include "game/projectiles/projectile_handlers.h"

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "game/combat/buff_handlers.h"

namespace kel {

namespace {

// A node that is not a `ProjectileBuffTarget` is left unchanged.
HandlerResult projectile_set_attr(eng::Node& node, const HandlerCall& c) {
  if (auto* p = dynamic_cast<ProjectileBuffTarget*>(&node)) p->set_attr(c.args, c.buff, c.attacker, c.victim);
  return {};
}

}  // namespace

void register_projectile_handlers(HandlerRegistry& reg) { reg.add_projectile("set_attr", projectile_set_attr); }

}  // namespace kel
