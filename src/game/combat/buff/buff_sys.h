// The buff tick: the system over every entity with a buff store and a node. Each store keeps
// its own clock; every 0.098 s of accumulated frame time (at most one tick per frame, the
// surplus carried) it walks its records in store order and runs their periodic triggers by
// `effect_type`. Event triggers (hits, stage start and end, purchases) are not run here.
#pragma once

#include <vector>

#include "engine/core/clock.h"
#include "engine/ecs/entity_registry.h"

namespace kel {

class C_Buff;

// What the tick reads of the player beyond its components: the worn weapons, the orbiting
// followers, equipment and treasures. The player node implements it; without it those
// effect types find nothing to count and do not fire.
class BuffTickSource {
 public:
  virtual ~BuffTickSource() = default;
  virtual std::vector<eng::EntityId> weapon_entity_array() const { return {}; }
  virtual int circle_baby_count() const { return 0; }
  // Worn pieces (hands and the five slots) of at least this rarity.
  virtual int equip_rarity_count(int rarity) const { return 0; }
  // Held treasure copies of at least this rarity.
  virtual int treasure_rarity_count(int rarity) const { return 0; }
  // Suits with at least one worn piece.
  virtual int diff_suit_count() const { return 0; }
};

// The per-entity step the registry calls every frame: advances the store's clock and runs
// at most one tick.
void buff_sys_step(eng::Entity& entity, C_Buff& store, double delta);
// One tick of a store, whatever its clock says.
void buff_tick(eng::Entity& entity, C_Buff& store);

// Seconds as whole nanoseconds, as the tick counts them: std::llround(seconds * 1e9)
// (halves away from zero), without the library call for the values a tick meets.
eng::Nanos tick_nanos(double seconds);

}  // namespace kel
