// The map hazard scenes by their paths ("projectiles/map_atk/<kind>/<kind>"): one class per
// hazard (a header/source pair each in this folder), every one registered by one line of
// hazard_scenes.cpp. The wave spawner instances them by the paths of the `weapon_detail`
// rows.
#pragma once

#include <string>
#include <vector>

namespace eng {
class SceneRegistry;
}

namespace kel {

void register_hazard_scenes(eng::SceneRegistry& registry);

// Every hazard path that has a scene, in registration order.
const std::vector<std::string>& hazard_scene_paths();

}  // namespace kel
