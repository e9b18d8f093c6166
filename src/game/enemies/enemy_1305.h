// 1305, the bomber: runs at the hero and, once in range, sets off its blast and dies
// 0.8 s later, without a death animation. A kill or a wave clear sets off the same blast
// (its teardown is the blast), so it always goes off once; the death of a 1305 killed
// during its fuse is processed once.
#pragma once

#include "game/enemies/enemy_bomber.h"

namespace kel {

class Enemy1305 : public Bomber {
 public:
  static constexpr double kFuse = 0.8;

  Enemy1305();
  static std::unique_ptr<Enemy> build();
  void animate_fire() override;
  // The teardown sets off the blast; the base's end follows after the fuse.
  void _destroy() override;

 private:
  eng::Task<> fuse();
};

}  // namespace kel
