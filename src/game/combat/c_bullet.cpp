/*
 * Builds a projectile's record from its launch values and lets a row of arguments add to its
 * numbers afterwards, one named field per call.
 */
#include "game/combat/c_bullet.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "game/tables/row_access.h"

namespace kel {

C_Bullet::C_Bullet(double speed_, eng::Vec2 direction_, eng::EntityId from, eng::EntityId weapon, double distance_,
                   std::string damage_type_, int bounce)
    : speed(speed_),
      direction(direction_),
      from_attr_entity_id(from),
      weapon_attr_entity_id(weapon),
      distance(distance_),
      damage_type(std::move(damage_type_)),
      bounce_count(bounce) {}

void C_Bullet::set_attr(const nlohmann::ordered_json& args) {
  if (text_of(args, "attrType") != "v") return;
  const std::string name = text_of(args, "attrName");
  const double v = real_of(args, "attrValue");
  // Counts take the whole part, held within an int whatever the row says.
  auto add_whole = [v](int& count) { count = eng::clamp_cast<int>(count + std::trunc(v)); };
  if (name == "speed") {
    // Speed and distance keep the fraction of the value and have no bounds here, so a negative
    // value can bring them below zero.
    speed += v;
  } else if (name == "distance") {
    distance += v;
  } else if (name == "pierce_count") {
    // A count of 2 becomes 3 with a value of 1.9 and stays 2 with -0.9.
    add_whole(pierce_count);
  } else if (name == "cfg_pierce_count") {
    add_whole(cfg_pierce_count);
  } else if (name == "bounce_count") {
    add_whole(bounce_count);
  }
}

}  // namespace kel
