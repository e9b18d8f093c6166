// Buffs whose target is the hitting projectile (target type "p"): damage resolution runs
// their fire handler on the projectile node during the hit, before the hitbox reports it,
// so a buff that raises the pierce count on a crit saves the shot on that very hit.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/ecs/component.h"

namespace kel {

class BuffData;

// A projectile node that takes "p" buffs.
class ProjectileBuffTarget {
 public:
  virtual ~ProjectileBuffTarget() = default;
  // `record` is the buff's fire arguments: {attrName, attrType, attrValue, and fire_times or
  // fire_condition}.
  virtual void set_attr(const nlohmann::ordered_json& record, BuffData& buff, eng::EntityId attacker,
                        eng::EntityId victim) = 0;
};

}  // namespace kel
