// The developer playgrounds: scenes reached only through the debug start option of the game
// and the run driver's --scene, never from the menus.
#pragma once

namespace eng {
class SceneRegistry;
}

namespace kel {

// "playgrounds/arena", "playgrounds/gallery", "playgrounds/enemies", "playgrounds/popups",
// "playgrounds/shop", "playgrounds/bosses", "playgrounds/trail_line",
// "playgrounds/frame_monster", "playgrounds/monster_playground" and
// "playgrounds/skill_playground".
void register_playground_scenes(eng::SceneRegistry& registry);

}  // namespace kel
