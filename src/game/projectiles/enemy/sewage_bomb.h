// A boss's sewage bomb: spins slowly and, wherever it ends, says so, stops and, while its
// thrower exists, leaves a cyan sewage puddle of its damage rate and preset damage and tells
// the event hub.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

class SewageBomb : public EnemyRangeBase {
 public:
  static constexpr double kSpin = 2.0;
  SewageBomb();
  static std::unique_ptr<SewageBomb> build() { return std::make_unique<SewageBomb>(); }

  double damage_value = 0.0;
  eng::Signal<SewageBomb*> explosion;

  void init() override;
  void _destroy() override { disarm_and_end(); }

 protected:
  DamageEventType default_damage_type() const override { return DamageEventType::ENEMY_BULLET_DAMAGE; }
  bool end_effect() override;
};

}  // namespace kel
