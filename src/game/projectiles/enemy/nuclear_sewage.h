// The sewage puddle a sewage bomb leaves: a translucent patch that hurts by its preset skill
// damage, lays a buff host of its own shape (more damage and speed for the monsters standing
// in it) for as long as it lasts, fades out over its last second and frees itself 0.1 s
// after the host has ended.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"
#include "game/combat/damage_event.h"
#include "game/combat/fighter_base.h"

namespace kel {

class Hitbox;

class NuclearSewage : public eng::Node2D, public Destroyable {
 public:
  static constexpr double kRadius = 110.0;
  static constexpr double kFade = 1.0;  // s, the last second of its life
  NuclearSewage();
  static std::unique_ptr<NuclearSewage> build() { return std::make_unique<NuclearSewage>(); }

  double duration = 6.0;  // s
  std::vector<int> seeds{2, 5, 8, 10, 11, 14, 17, 20};
  eng::NodeRef<FighterBase> _actor;
  DamageEventType _damage_type = DamageEventType::ENEMY_SKILL_DAMAGE;
  double damage_const_rate = 1.0;
  double damage_value = 0.0;
  eng::EntityId entity_id = eng::kNoEntity;  // the caster, handed to the buff host
  // The shader's parameters: the colour whose alpha fades, and the pattern's seed.
  eng::Color fg_col{0.55f, 0.9f, 0.2f, 1.0f};
  int seed = 0;

  // Before it enters the tree.
  void setup(FighterBase* actor, eng::Vec2 pos);
  void add_buff_host(eng::EntityId atker);
  Hitbox* hitbox() const { return hitbox_; }
  double age() const { return age_; }

  void _destroy() override { queue_free(); }
  void _ready() override;
  void _physics_process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  Hitbox* hitbox_ = nullptr;
  double age_ = 0.0;
};

}  // namespace kel
