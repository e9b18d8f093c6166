// The scenes of the skill effects that buff handlers instance: bombs and areas, strikes,
// and the skill shots, each under its path ("projectiles/black_hole/black_hole", ...).
#pragma once

namespace eng {
class SceneRegistry;
}

namespace kel {

void register_skill_effect_scenes(eng::SceneRegistry& registry);

}  // namespace kel
