// The record of a projectile, skill effect, enemy buff host or hazard bullet entity, and the
// hook its node offers to the hitbox that hit something.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/ecs/component.h"
#include "game/combat/damage_event.h"

namespace kel {

class C_Bullet final : public eng::Component {
 public:
  static constexpr std::string_view COMPONENT_TYPE = "C_Bullet";

  C_Bullet() = default;
  C_Bullet(double speed, eng::Vec2 direction, eng::EntityId from_attr_entity_id, eng::EntityId weapon_attr_entity_id,
           double distance, std::string damage_type, int bounce_count = 0);
  std::string_view type_key() const override { return COMPONENT_TYPE; }

  double speed = 0.0;          // px/s; 0 for effects that do not fly
  eng::Vec2 direction;
  eng::EntityId from_attr_entity_id = eng::kNoEntity;    // the attacker
  eng::EntityId weapon_attr_entity_id = eng::kNoEntity;  // 0 for skill effects
  double distance = 0.0;       // range left in px
  std::string damage_type;     // empty for buff-only objects
  int pierce_count = 0;        // hits made so far
  int cfg_pierce_count = 0;    // hits allowed beyond the first
  int bounce_count = 0;        // wall bounces left

  // {attrName, attrType, attrValue}: only the flat type "v" changes anything; it adds the
  // value to the field of that name. Unknown fields and other types do nothing.
  void set_attr(const nlohmann::ordered_json& args);
};

// Implemented by the node of a projectile entity: the hitbox tells it of every landed hit
// and of every touch (a dodged hit does not reach it, so the shot flies on).
class BulletNode {
 public:
  virtual ~BulletNode() = default;
  virtual void hit_target(const DamageEvent& data) {}
};

}  // namespace kel
