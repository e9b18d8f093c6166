/*
 * Ties boss ids to the functions that build their monsters and puts those builders into the scene
 * registry. One table feeds both the registration and the roster, so an entry added there reaches
 * both in the same order. The machines of boss 3301 are registered apart and stay out of the
 * roster.
 */
#include "game/bosses/boss_scenes.h"

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/scene_registry.h"
#include "game/bosses/boss_2101.h"
#include "game/bosses/boss_2201.h"
#include "game/bosses/boss_2301.h"
#include "game/bosses/boss_3007.h"
#include "game/bosses/boss_3101.h"
#include "game/bosses/boss_31012.h"
#include "game/bosses/boss_3201.h"
#include "game/bosses/boss_3301.h"
#include "game/bosses/machines_3301.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

namespace {

struct Kind {
  std::int64_t id;
  std::function<std::unique_ptr<Enemy>()> build;
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> list = {
      {Boss2101::kId, &Boss2101::build},
      {Boss2201::kId, &Boss2201::build},
      {Boss2301::kId, &Boss2301::build},
      {Boss3007::kId, &Boss3007::build},
      {Boss3101::kId, &Boss3101::build},
      {Boss31012::kId, &Boss31012::build},
      {Boss3201::kId, &Boss3201::build},
      {Boss3301::kId, &Boss3301::build},
  };
  return list;
}

}  // namespace

const std::vector<std::int64_t>& boss_roster() {
  static const std::vector<std::int64_t> ids = [] {
    std::vector<std::int64_t> out;
    for (const Kind& k : kinds()) out.push_back(k.id);
    return out;
  }();
  return ids;
}

void register_boss_scenes(eng::SceneRegistry& registry) {
  for (const Kind& k : kinds()) {
    // The builder is copied into the lambda, which also turns the unique_ptr to Enemy into the
    // unique_ptr to Node that the registry is given.
    auto b = k.build;
    registry.add(enemy_scene_path(k.id), [b]() -> std::unique_ptr<eng::Node> { return b(); });
  }
  // The machines of boss 3301, by their own scene paths (the boss summons them).
  using Build = std::unique_ptr<Enemy> (*)();
  // The first number is an index into Boss3301::machine_objects(), so the pairs must agree with
  // the order of that table; a swapped index would put a builder under another machine's path.
  const std::pair<int, Build> machines[] = {
      {0, &build_crane_hook}, {1, &build_pile_driver}, {2, &build_excavator_bucket}, {3, &build_wrecking_ball}};
  for (const auto& [type, build] : machines) {
    Build b = build;
    registry.add(Boss3301::machine_objects()[type].scene, [b]() -> std::unique_ptr<eng::Node> { return b(); });
  }
}

}  // namespace kel
