// Frame cost of the battle scene at its busiest: stage 20 of chapter 1 at difficulty 1 with
// the alive cap full. The whole run scene is there (two rooms, the hero of row 1001 with two
// guns and seven treasures whose buffs tick, the wave spawner running the level's waves,
// the HUD, the damage texts); the monsters come in through the spawner at its own cadence
// until the cap holds, each with its brain and its navigation agent's avoidance, and 300
// shots fly that neither end nor stop (they bounce off the room's bounds and pierce). The
// hero and the monsters do not die while timing. One iteration is one whole frame of the
// game loop. Target: under 0.5 ms at 1x on one core.
//   BM_BattleFrame/<scale>   the alive cap and the shots times 1, 2 and 4 (100 monsters and
//                            300 shots at 1x)
// Counters: monsters (alive at the end), shots (in flight), allocs (heap allocations per
// frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "alloc_count.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "game/app/runtime.h"
#include "game/battle/dream_scape.h"
#include "game/battle/monster_spawner.h"
#include "game/battle/playgrounds/arena.h"
#include "game/battle/room.h"
#include "game/combat/c_bullet.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/enemies/enemy.h"
#include "game/player/player.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/projectile.h"
#include "game/services/data_service.h"
#include "support/game_world.h"

namespace {

using namespace kel;

constexpr double kImmortal = 1e12;
const char* const kTreasures[] = {"t-100101", "t-100102", "t-100103", "t-100104", "t-100105", "t-100106", "t-100107"};

double fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

void make_immortal(FighterBase* f) {
  if (C_RoleAttr* a = f ? f->c_role_attr() : nullptr) {
    a->attr.set(Attr::max_hp, kImmortal);
    a->attr.set(Attr::hp, kImmortal);
  }
}

struct Battle : test_support::GameWorld {
  DreamScape* scene = nullptr;
  int shots = 0;

  explicit Battle(int scale) {
    eng::log::set_console(false);
    open();
    register_game_scenes();
    services->start();
    frame();
    RunSetup{}.write_initial_status();
    nlohmann::ordered_json treasures = nlohmann::ordered_json::object();
    for (const char* t : kTreasures) treasures[t] = 1;
    services->challenge().initial_status()["treasures"] = treasures;
    std::unique_ptr<eng::Node> n = eng::scenes().instantiate(DreamScape::kPath);
    scene = static_cast<DreamScape*>(n.get());
    tree->set_current_scene(std::move(n));
    frame(2);
    services->data_service().wear_item(Arena::kSecondGun);
    make_immortal(scene->player());

    // Straight to stage 20, its waves arriving as often as the table says.
    MonsterSpawner& s = *scene->generator();
    s.stop();
    s.max_monster_count = 100 * scale;
    s.level = 19;
    s.next_level(0.0);
    s.enemy_spawned.connect(scene, [](Enemy* e) { make_immortal(e); });
    frame(2);
    // The cap filled through the spawner's own cycle; extra groups keep the queue full.
    for (int f = 0; f < 60 * 60 && static_cast<int>(s.enemies.size()) < s.max_monster_count; ++f) {
      if (s.queued() < 8) s.wave_arrives(110103);
      frame();
      make_immortal(scene->player());
    }

    Room* room = scene->current_room();
    eng::Node* layer = projectile_layer();
    eng::Rng& rng = eng::global_rng();
    for (int i = 0; i < 300 * scale && layer && room; ++i) {
      std::unique_ptr<Bullet> b = build_bullet();
      const eng::Vec2 lo = room->position() + eng::Vec2{300, 400};
      const eng::Vec2 hi = room->position() + room->viewport - eng::Vec2{300, 400};
      b->setup({.dir = eng::Vec2::from_angle(rng.randf_range(0, eng::kTau)),
                .pos = {rng.randf_range(lo.x, hi.x), rng.randf_range(lo.y, hi.y)},
                .shooter = scene->player()->entity_id,
                .distance = 1e12});
      if (C_Bullet* c = b->bullet()) {
        c->bounce_count = 1'000'000'000;
        c->cfg_pierce_count = 1'000'000'000;
      }
      layer->add_child(std::move(b));
    }
    frame(30);
  }
  ~Battle() {
    close();
    eng::log::set_console(true);
  }
  int alive() const { return static_cast<int>(scene->generator()->enemies.size()); }
  int in_flight() const {
    eng::Node* layer = projectile_layer();
    return layer ? static_cast<int>(layer->children().size()) : 0;
  }
};

void BM_BattleFrame(benchmark::State& state) {
  Battle b(static_cast<int>(state.range(0)));
  const uint64_t allocs0 = bench_alloc::count();
  for (auto _ : state) b.frame();
  const double frames = static_cast<double>(state.iterations());
  state.counters["monsters"] = b.alive();
  state.counters["shots"] = b.in_flight();
  state.counters["phase"] = static_cast<int>(b.scene->phase());
  state.counters["stage"] = b.scene->get_curr_stage();
  state.counters["allocs"] = static_cast<double>(bench_alloc::count() - allocs0) / frames;
}

BENCHMARK(BM_BattleFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
