#include "game/battle/playgrounds/playground_scenes.h"

#include "engine/core/scene_registry.h"
#include "game/battle/playgrounds/arena.h"
#include "game/battle/playgrounds/enemy_playground.h"
#include "game/battle/playgrounds/gallery.h"

namespace kel {

void register_playground_scenes(eng::SceneRegistry& reg) {
  reg.add(Arena::kPath, [] { return std::make_unique<Arena>(); });
  reg.add(Gallery::kPath, [] { return std::make_unique<Gallery>(); });
  register_enemy_playground(reg);
}

}  // namespace kel
