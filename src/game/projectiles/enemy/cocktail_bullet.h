// The fire bottle: spins slowly, takes a damage rate, and wherever it ends (a hit, the
// screen's edge, its range) leaves a fire and tells the event hub, while its thrower still
// exists. The boss's rage bottle is the same with a cyan fire.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

class CocktailBullet : public EnemyRangeBase {
 public:
  static constexpr double kSpin = 2.0;
  static constexpr double kFireSeconds = 2.0;
  CocktailBullet();
  static std::unique_ptr<CocktailBullet> build() { return std::make_unique<CocktailBullet>(); }

  void init() override;
  void _destroy() override { disarm_and_end(); }

 protected:
  bool end_effect() override;
  // The fire's colour.
  eng::Color fire_tint_{1.0f, 0.3f, 0.0f, 0.5f};
};

class CocktailBullet2 : public CocktailBullet {
 public:
  CocktailBullet2();
  static std::unique_ptr<CocktailBullet2> build() { return std::make_unique<CocktailBullet2>(); }
};

}  // namespace kel
