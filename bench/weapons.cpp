// Frame cost of the hero's side of a fight: the hero with its two guns, 100 training
// targets and 500 shots in flight bouncing around the room through the crowd. One frame is
// one fixed step (the nodes' physics step with the shots' flight and the hero's walk, the
// overlap pass with its hits, the combat systems with the fire cycle) plus the process
// step and the end of the frame. Target: under 0.5 ms at 1x.
//   BM_WeaponsFrame/1   the frame of the target (Arg 2 and 4 double and quadruple the
//                       targets and the shots, to show how it grows)
//   BM_FireCycleOnly    the weapon systems of one frame, nothing else
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/ecs/entity_registry.h"
#include "engine/physics/physics_world.h"
#include "game/battle/playgrounds/arena.h"
#include "game/combat/c_bullet.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/core/services.h"
#include "game/player/player.h"
#include "game/player/player_scene.h"
#include "game/projectiles/bullet.h"
#include "game/services/data_service.h"
#include "game/weapons/weapon_base.h"
#include "support/game_world.h"

namespace {

using namespace kel;

struct World : test_support::GameWorld {
  explicit World(int scale) {
    eng::log::set_console(false);
    open();
    eng::global_rng().set_seed(77);
    services->start();
    loop->iteration(1.0 / 60);
    register_player_scenes(eng::scenes());
    register_weapon_scenes(eng::scenes());
    register_projectile_scenes(eng::scenes());

    const eng::Vec2 size{4000.0 * std::sqrt(scale), 4000.0 * std::sqrt(scale)};
    room = tree->root()->add_child(std::make_unique<ArenaRoom>(size));
    services->challenge().activate(room);
    services->challenge().initial_status()["weapon"] = nullptr;

    // The hero in the middle with the arena's two guns.
    std::unique_ptr<Player> hero = build_player("player_01", "1001");
    hero->set_position(size / 2.0);
    player = room->add_child(std::move(hero));
    services->data_service().setup(player);
    services->challenge().set_player_id(player->entity_id);
    services->data_service().wear_item(Arena::kFirstGun);
    services->data_service().wear_item(Arena::kSecondGun);

    // Targets that never die, scattered over the room.
    eng::Rng& rng = eng::global_rng();
    for (int i = 0; i < 100 * scale; ++i) {
      TrainingTarget::Stats stats{"T", i % 10 == 0 ? "elite" : "normal", 1e12, 0, 0};
      auto t = std::make_unique<TrainingTarget>(stats);
      t->set_position({rng.randf_range(200, size.x - 200), rng.randf_range(300, size.y - 300)});
      room->add_child(std::move(t));
    }
    // Shots in flight that neither end nor stop: they bounce off the room's bounds and
    // pierce whatever they meet.
    eng::Node* layer = services->gd_if_any() ? projectile_layer() : nullptr;
    for (int i = 0; i < 500 * scale && layer; ++i) {
      std::unique_ptr<Bullet> b = build_bullet();
      const eng::Vec2 at{rng.randf_range(300, size.x - 300), rng.randf_range(400, size.y - 400)};
      b->setup({.dir = eng::Vec2::from_angle(rng.randf_range(0, eng::kTau)),
                .pos = at,
                .shooter = player->entity_id,
                .distance = 1e12});
      if (C_Bullet* c = b->bullet()) {
        c->bounce_count = 1'000'000'000;
        c->cfg_pierce_count = 1'000'000'000;
      }
      layer->add_child(std::move(b));
    }
    loop->iteration(1.0 / 60);
  }
  ~World() {
    close();
    eng::log::set_console(true);
  }

  ArenaRoom* room = nullptr;
  Player* player = nullptr;
};

void BM_WeaponsFrame(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  for (auto _ : state) w.loop->iteration(1.0 / 60);
  int shots = 0;
  for (const auto& c : projectile_layer()->children()) shots += dynamic_cast<Bullet*>(c.get()) ? 1 : 0;
  state.counters["shots"] = shots;
  state.counters["entities"] = w.services->entities().size();
}
BENCHMARK(BM_WeaponsFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_FireCycleOnly(benchmark::State& state) {
  World w(1);
  for (auto _ : state) w.services->entities().run_systems(1.0 / 60);
}
BENCHMARK(BM_FireCycleOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
