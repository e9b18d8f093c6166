#include "game/enemies/enemy_scenes.h"

#include "engine/core/scene_registry.h"

namespace kel {

// The roster comes kind by kind; until a kind is here its id has no scene.
void register_enemy_scenes(eng::SceneRegistry&) {}

}  // namespace kel
