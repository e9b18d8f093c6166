// The boss and mid-boss scenes by their paths ("entities/enemy/<id>/<id>"), each boss a file
// of its own in this folder on the boss framework, registered by one line of
// boss_scenes.cpp.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {
class SceneRegistry;
}

namespace kel {

void register_boss_scenes(eng::SceneRegistry& registry);
// The boss ids that have a scene, in registration order.
const std::vector<std::int64_t>& boss_roster();

}  // namespace kel
