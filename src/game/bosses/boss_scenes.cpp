#include "game/bosses/boss_scenes.h"

#include "engine/core/scene_registry.h"

namespace kel {

// Bosses come one by one; until one is here its id has no scene.
void register_boss_scenes(eng::SceneRegistry&) {}

}  // namespace kel
