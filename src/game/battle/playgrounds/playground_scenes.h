// The developer playgrounds: scenes reached only through the debug start option of the game
// and the run driver's --scene, never from the menus.
#pragma once

namespace eng {
class SceneRegistry;
}

namespace kel {

// "playgrounds/arena", "playgrounds/gallery" and "playgrounds/enemies".
void register_playground_scenes(eng::SceneRegistry& registry);

}  // namespace kel
