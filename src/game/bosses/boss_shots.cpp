#include "game/bosses/boss_shots.h"

#include <set>

#include "engine/core/log.h"
#include "engine/core/scene_registry.h"

namespace kel {

namespace {

ShotWatch& watch() {
  static ShotWatch w;
  return w;
}

}  // namespace

void set_shot_watch(ShotWatch w) { watch() = std::move(w); }

eng::Node* launch_shot(BossShot shot) {
  shot.direction = shot.direction.normalized();
  if (watch()) watch()(shot);
  static std::set<std::string> reported;
  if (!eng::scenes().has(shot.scene)) {
    if (reported.insert(shot.scene).second) {
      eng::log_warning(eng::cat("boss shot ", shot.scene, ": no such projectile scene; the shot is left out"));
    }
    return nullptr;
  }
  if (reported.insert(std::string(shot.scene) + "#contract").second) {
    eng::log_warning(eng::cat("boss shot ", shot.scene, ": the enemy projectile is not wired to bosses yet; left out"));
  }
  return nullptr;
}

}  // namespace kel
