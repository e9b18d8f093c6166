// The monster scenes by their paths ("entities/enemy/<id>/<id>"): one class per monster kind
// with behaviour of its own (a header/source pair each in this folder), the rest on one of
// the enemy classes with the logics of their scene; every kind is registered by one line
// of enemy_scenes.cpp.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {
class SceneRegistry;
}

namespace kel {

void register_enemy_scenes(eng::SceneRegistry& registry);

// Every monster id that has a scene, in the roster's order.
const std::vector<std::int64_t>& enemy_roster();

}  // namespace kel
