// The monster projectiles by their scene paths (each kind registered by one line of
// enemy_projectile_scenes.cpp), and how monsters fire one: instance the scene, `setup`,
// add it to the effect layer, then set its speed and preset damage.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/combat/damage_event.h"

namespace eng {
class Node;
class SceneRegistry;
}  // namespace eng

namespace kel {

class EnemyRangeBase;
class FighterBase;

void register_enemy_projectile_scenes(eng::SceneRegistry& registry);
// Every path of the list, in its order.
const std::vector<std::string>& enemy_projectile_paths();

// The node of a registered monster projectile; null, said once per path, for a path with
// no kind.
std::unique_ptr<eng::Node> instance_enemy_projectile_node(const std::string& path);
// Forgets which missing paths were said (tests).
void clear_missing_projectile_reports();
template <class T = EnemyRangeBase>
std::unique_ptr<T> instance_enemy_projectile(const std::string& path) {
  std::unique_ptr<eng::Node> n = instance_enemy_projectile_node(path);
  auto* t = dynamic_cast<T*>(n.get());
  if (!t) return nullptr;
  n.release();
  return std::unique_ptr<T>(t);
}

// One shot as the monsters fire them.
struct EnemyShot {
  std::string path;
  eng::Vec2 dir{1, 0};
  eng::Vec2 pos{};
  double range = 99999.0;
  DamageEventType type = DamageEventType::ENEMY_BULLET_DAMAGE;
  double speed = 1000.0;  // px/s, set once it is in the layer
  double scale = 1.0;
  // The preset damage of its hitbox (the thrower's own damage value, so the shot still
  // hurts once the thrower is gone); none leaves the kind's own.
  std::optional<double> damage_value{};
};
// Sets up, adds to the effect layer, then sets the speed and the preset damage. Null when
// the path has no kind or there is no effect layer.
EnemyRangeBase* fire_enemy_shot(FighterBase* actor, const EnemyShot& shot);

}  // namespace kel
