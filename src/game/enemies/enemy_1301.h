// 1301, the site labourer: no attack of its own; it hurts with its body. It enters by
// itself, waiting as long as its appear animation lasts.
#pragma once

#include "game/enemies/enemy.h"

namespace kel {

class Enemy1301 : public Enemy {
 public:
  Enemy1301();
  static std::unique_ptr<Enemy> build();
  void on_ready() override;

 private:
  eng::Task<> entrance();
};

}  // namespace kel
