/*
 * Holds the table of hazard scenes, from which both the registration and the list of paths are
 * made, so a new row reaches both. register_enemy_scenes calls the registration as its last step.
 */
#include "game/enemies/hazards/hazard_scenes.h"

#include <functional>
#include <memory>

#include "engine/core/scene_registry.h"
#include "game/enemies/hazards/bomb_barrel.h"
#include "game/enemies/hazards/disc_cutter.h"
#include "game/enemies/hazards/laser_emitter.h"
#include "game/enemies/hazards/nuclear_pipe.h"
#include "game/enemies/hazards/nuclear_water.h"
#include "game/enemies/hazards/oil_fire_pool.h"
#include "game/enemies/hazards/pipe_cover.h"
#include "game/enemies/hazards/steam_pipe.h"
#include "game/enemies/hazards/uav.h"

namespace kel {

namespace {

// The path points at a class's kScene constant, so nothing here owns or frees it.
struct Kind {
  const char* path;
  std::function<std::unique_ptr<eng::Node>()> build;
};

// Built on the first call and kept. Each builder returns its own hazard type, which std::function
// converts to a unique_ptr<eng::Node>.
const std::vector<Kind>& kinds() {
  static const std::vector<Kind> list = {
      {BombBarrel::kScene, [] { return BombBarrel::build(); }},
      {DiscCutter::kScene, [] { return DiscCutter::build(); }},
      {LaserEmitter::kScene, [] { return LaserEmitter::build(); }},
      {NuclearPipe::kScene, [] { return NuclearPipe::build(); }},
      {NuclearWater::kScene, [] { return NuclearWater::build(); }},
      {PipeCover::kScene, [] { return PipeCover::build(); }},
      {OilFirePool::kScene, [] { return OilFirePool::build(); }},
      {SteamPipe::kScene, [] { return SteamPipe::build(); }},
      {Uav::kScene, [] { return Uav::build(); }},
  };
  return list;
}

}  // namespace

void register_hazard_scenes(eng::SceneRegistry& registry) {
  for (const Kind& k : kinds()) registry.add(k.path, k.build);
}

const std::vector<std::string>& hazard_scene_paths() {
  // Copied into strings once; later calls return the same vector, in table order.
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    for (const Kind& k : kinds()) out.emplace_back(k.path);
    return out;
  }();
  return paths;
}

}  // namespace kel
