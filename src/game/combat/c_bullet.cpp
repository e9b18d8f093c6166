#include "game/combat/c_bullet.h"

#include <cmath>
#include <nlohmann/json.hpp>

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
  auto whole = [](double x) { return static_cast<int>(std::trunc(x)); };
  if (name == "speed") {
    speed += v;
  } else if (name == "distance") {
    distance += v;
  } else if (name == "pierce_count") {
    pierce_count += whole(v);
  } else if (name == "cfg_pierce_count") {
    cfg_pierce_count += whole(v);
  } else if (name == "bounce_count") {
    bounce_count += whole(v);
  }
}

}  // namespace kel
