// Regeneration during a battle: hit points every 1.0 s from `regeneration`, the shield every
// 0.2 s from `sheild_regeneration` once 5.0 s have passed without a loss. Monsters never
// regenerate; outside a battle the timers stand still.
#pragma once

#include "engine/ecs/entity_registry.h"

namespace kel {

class C_RoleAttr;

void hp_regen_step(eng::Entity& entity, C_RoleAttr& attr, double delta);
void sheild_regen_step(eng::Entity& entity, C_RoleAttr& attr, double delta);

}  // namespace kel
