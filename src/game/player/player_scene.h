// The hero's scene, "entities/player/player_" + the skeleton name ("player_01" ... of
// data/skeletons.json). Its nodes: the body's shape; the skeletal sprite with the hurtbox
// under it; the skin slot containers `SkinAttachments` and `Behinds`; the gun marks
// `GunMarkL` and `GunMarkR`; an animation player and the animation tree (a state machine
// with "idle", "walk" and "attack", facing by blend position); the gold display; the pickup
// detector `CollectDetector`; `TipsPosition`; `AimMarker`; and the id tag above the hero.
#pragma once

#include <memory>
#include <string>

namespace eng {
class SceneRegistry;
}

namespace kel {

class Player;

// The hero of a skeleton, with the tag text shown above it.
std::unique_ptr<Player> build_player(const std::string& skeleton, const std::string& tag = {});
// "entities/player/player_01" ... "player_04".
void register_player_scenes(eng::SceneRegistry& registry);

}  // namespace kel
