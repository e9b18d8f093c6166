/*
 * Emits its signal before the base teardown, on the first destroy() only.
 */
#include "game/projectiles/enemy/map_bomb.h"

namespace kel {

MapBomb::MapBomb() = default;

void MapBomb::destroy() {
  if (!told_) {
    told_ = true;
    bombed.emit();
  }
  Bomb::destroy();
}

}  // namespace kel
