// The blast a bomb barrel sets off: a plain bomb that tells its barrel when it is over
// (its entity's teardown at the end of the animation), once.
#pragma once

#include <memory>

#include "engine/core/signal.h"
#include "game/projectiles/bomb.h"

namespace kel {

class MapBomb : public Bomb {
 public:
  MapBomb();
  static std::unique_ptr<MapBomb> build() { return std::make_unique<MapBomb>(); }

  eng::Signal<> bombed;
  void destroy() override;

 private:
  bool told_ = false;
};

}  // namespace kel
