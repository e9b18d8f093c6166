// The combat model's systems and their running order within a frame. The weapon fire cycle
// comes first, so a shot's counters are seen by the buff tick of the same frame.
#pragma once

namespace eng {
class EntityRegistry;
}

namespace kel {

namespace SystemOrder {
constexpr int WEAPON = 10;  // the weapon fire cycle registers itself at this order
constexpr int BUFF = 20;
constexpr int HP_REGEN = 30;
constexpr int SHEILD_REGEN = 40;
constexpr int PROJECTILE = 50;
}  // namespace SystemOrder

// The weapon fire cycle, buff ticking, hit-point and shield regeneration and the projectile
// position system.
void register_combat_systems(eng::EntityRegistry& registry);

}  // namespace kel
