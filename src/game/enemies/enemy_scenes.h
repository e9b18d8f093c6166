// The monster scenes by their paths ("entities/enemy/<id>/<id>"): one class per monster kind
// with behaviour of its own (a header/source pair each in this folder), the rest on the
// enemy base; every kind is registered by one line of enemy_scenes.cpp.
#pragma once

namespace eng {
class SceneRegistry;
}

namespace kel {

void register_enemy_scenes(eng::SceneRegistry& registry);

}  // namespace kel
