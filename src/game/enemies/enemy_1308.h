// 1308, the chain bomber elite: once in range it sets off its blast but lives on, still
// and locked, never attacking again. Its death sets off three explosions 0, 200 and 400 px
// from it toward the hero's aim point of that moment, 200 ms apart; its entity lives until
// 1.1 s after the death started, so each explosion hurts with its damage.
#pragma once

#include "game/enemies/enemy_bomber.h"

namespace kel {

class Enemy1308 : public Bomber {
 public:
  static constexpr int kExplosionGapMs = 200;
  static constexpr double kExplosionStep = 200.0;  // px

  Enemy1308();
  static std::unique_ptr<Enemy> build();
  int explosion_times = 3;

  void animate_fire() override { blast(); }
  void _destroy() override;
  void destroy() override;

 private:
  void explode_at(eng::Vec2 at);
  void finish();
};

}  // namespace kel
