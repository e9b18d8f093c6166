// The yoyo's yoyo: a hitbox that hangs on a slot of the yoyo (or of one of its copies) and
// hurts every enemy it touches while it is switched on. It never uses itself up and shows
// only the hit flash; its record has no speed and no budget.
#pragma once

#include <memory>
#include <string>

#include "game/projectiles/strike_node.h"

namespace kel {

class YoyoBullet : public StrikeNode {
 public:
  static constexpr double kRadius = 34.0;
  YoyoBullet();

  eng::EntityId from_attr_id = eng::kNoEntity;
  eng::EntityId weapon_attr_id = eng::kNoEntity;
  std::string damage_type;

  // Builds its entity and keeps the three values for the hitbox.
  void setup(eng::EntityId from, eng::EntityId weapon, const std::string& type);
  // The hitbox set up again from the kept values (for a yoyo that entered the tree first).
  void set_hitbox();
  void set_disabled(bool v);
  bool disabled() const;

  void hit_target(const DamageEvent& event) override;
  void _ready() override;
};

std::unique_ptr<YoyoBullet> build_yoyo_bullet();

}  // namespace kel
