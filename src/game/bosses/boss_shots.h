// The shots that bosses throw, by their scenes (bones, bricks, fire bottles, grenades,
// sparkles, hooks, the wrecking ball, sewage bombs): one description per shot, handed to
// the enemy projectile of that scene (set up, on the effect layer, then its speed; its end
// reported through `on_end` for the kinds that end with a signal). A shot whose scene is
// not registered is not thrown; that is said once per scene in the log, and the attack
// goes on without it.
//
// Every shot also passes the shot watch when one is set (the benchmarks count the shots,
// the tests check the volleys).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "game/combat/damage_event.h"

namespace eng {
class Node;
}

namespace kel {

class FighterBase;

namespace shot_scene {
constexpr const char* bone = "projectiles/enemy/bone/bone_bullet";
constexpr const char* bone_02 = "projectiles/enemy/bone_02/bone_bullet02";
constexpr const char* bone_grenade = "projectiles/enemy/bone_grenade/bone_grenade";
constexpr const char* brick = "projectiles/enemy/brick/brick";
constexpr const char* cocktail = "projectiles/enemy/cocktail/cocktail2";
constexpr const char* hand_grenade = "projectiles/enemy/hand_grenade/hand_grenade";
constexpr const char* hook = "projectiles/enemy/crane_hook_bullet/hook_bullet";
constexpr const char* ball = "projectiles/enemy/ball/wrecking_ball_bullet";
constexpr const char* sewage_bomb = "projectiles/enemy/sewage_bomb/sewage_bomb";
constexpr const char* sparkle = "projectiles/enemy/sparkle/sparkle";
}  // namespace shot_scene

struct BossShot {
  const char* scene = shot_scene::bone;
  FighterBase* actor = nullptr;
  eng::Vec2 direction{1, 0};  // made unit
  eng::Vec2 position;
  double range = 0.0;
  DamageEventType kind = DamageEventType::ENEMY_BODY_DAMAGE;
  double speed = 0.0;  // 0: the scene's own
  double damage_const_rate = 1.0;
  double scale = 1.0;
  // A point to end at (the heavy bone).
  std::optional<eng::Vec2> target{};
  // The shot ends (bursts, explodes, reaches its target, comes back): where it was.
  std::function<void(eng::Vec2)> on_end{};
  // Whether it joins the effect layer at the end of the frame instead of at once.
  bool deferred = false;
  // The bone grenade drops onto the hero this long after the throw (0: never).
  double fall_after = 0.0;
  // The wrecking ball is told to come back this long after the throw (0: never).
  double return_after = 0.0;
};

// Throws it; the projectile node, or null when its scene is not there.
eng::Node* launch_shot(BossShot shot);

// Sees every shot thrown (null: none).
using ShotWatch = std::function<void(const BossShot&)>;
void set_shot_watch(ShotWatch watch);

}  // namespace kel
