// 1309, the brick carrier: a fast runner with no attack of its own; it hurts with its
// body. It enters by itself (appear, then run).
#pragma once

#include "game/enemies/enemy.h"

namespace kel {

class Enemy1309 : public Enemy {
 public:
  Enemy1309();
  static std::unique_ptr<Enemy> build();
  void on_ready() override;

 private:
  eng::Task<> entrance();
};

}  // namespace kel
