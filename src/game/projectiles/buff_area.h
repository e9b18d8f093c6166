// Areas that cast buffs on the enemies inside them for a while: the poison pool that skills
// and blasts leave on the ground, and the buff host that followers and monsters drop. Each
// is an effect node with one buff-casting hitbox (cast chance against a whole-number draw;
// bosses never take them), its shape scaled by the area's scale, ending once its age
// exceeds its alive time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "game/projectiles/strike_node.h"

namespace eng {
class CollisionShape2D;
class SceneRegistry;
}  // namespace eng

namespace kel {

class AreaRing;

class BuffArea : public StrikeNode {
 public:
  BuffArea(std::string name, double radius, eng::Color color);

  double alive_time = 0.0;  // s
  eng::Nanos age_ns = 0;    // whole nanoseconds, so the end falls on the same frame every run
  double delta_sum() const { return eng::to_seconds(age_ns); }
  std::vector<std::string> buff_ids;
  double hitbox_scale = 1.0;
  int const_prob_rate = 100;

  // Before it enters the tree: scales the collision shape by (v, v).
  void set_hitbox_scale(double v) { hitbox_scale = v; }

  void _ready() override;
  void _physics_process(double delta) override;

 protected:
  // Places the area and builds its entity (no damage type: it only casts).
  void place(eng::Vec2 position, eng::EntityId attacker, double seconds, std::vector<std::string> ids);
  AreaRing* look_ = nullptr;
};

class PoisonPool : public BuffArea {
 public:
  static constexpr double kRadius = 100.0;
  PoisonPool();
  // An empty animation name shows nothing.
  std::string animation_name;
  void setup(eng::Vec2 position, eng::EntityId attacker, double seconds, std::vector<std::string> ids,
             std::string animation);
  void _ready() override;
};

class EnemyBuffHost : public BuffArea {
 public:
  static constexpr double kRadius = 60.0;
  EnemyBuffHost();
  void setup(eng::Vec2 position, eng::EntityId attacker, double seconds, std::vector<std::string> ids);
  // Its casting shape; a caller may replace the shape once the host is ready.
  eng::CollisionShape2D* hitbox_collis() const;
};

std::unique_ptr<PoisonPool> build_poison_pool();
std::unique_ptr<EnemyBuffHost> build_enemy_buff_host();
void register_buff_area_scenes(eng::SceneRegistry& registry);

}  // namespace kel
