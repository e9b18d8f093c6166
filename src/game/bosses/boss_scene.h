// How a boss scene is put together: the monster's common parts (enemy_scene.h) in the
// boss's size and colour, its skeleton with the boss's own animations and their events,
// the rage and warning players (effect_animation: "rage", "rage_warning"), the aim
// indicator with its "warning", the focus and zoom cameras, the impact hitbox (off), the
// placeholder look that shows the phase and the attack coming, and the boss parts handed
// to the boss.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/bosses/boss.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

struct BossAnim {
  std::string name;
  double seconds = 1.0;
  std::vector<std::pair<std::string, double>> events{};  // name, time
  std::string cue = "pulse";
};

struct BossSceneDef {
  std::int64_t id = 0;
  EnemyStyle style{};
  EnemyBody body{};
  std::vector<BossAnim> anims{};
  double warning_seconds = 1.0;  // the indicator's wind-up
  double impact_radius = 0.0;    // 0: no impact hitbox
};

// The common parts under `b` (a fresh boss of its class).
void assemble_boss(Boss& b, const BossSceneDef& def);

template <class T>
std::unique_ptr<T> build_boss(const BossSceneDef& def) {
  auto b = std::make_unique<T>();
  assemble_boss(*b, def);
  return b;
}

// The animations every boss shows (appear, run, idle, die, hurt, angry).
std::vector<BossAnim> base_boss_anims();

}  // namespace kel
