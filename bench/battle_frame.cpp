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
#include "engine/core/rng.h"
#include "game/battle/room.h"
#include "game/combat/c_bullet.h"
#include "game/combat/challenge_service.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/projectile.h"
#include "support/full_stage.h"
#include "support/series.h"

namespace {

using namespace kel;

const char* const kTreasures[] = {"t-100101", "t-100102", "t-100103", "t-100104", "t-100105", "t-100106", "t-100107"};

using bench_support::fastest;

struct Battle : bench_support::FullStage {
  explicit Battle(int scale)
      : FullStage(100 * scale, [](Services& services) {
          nlohmann::ordered_json treasures = nlohmann::ordered_json::object();
          for (const char* t : kTreasures) treasures[t] = 1;
          services.challenge().initial_status()["treasures"] = treasures;
        }) {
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
  // Out of line so that a profile can count the timed frames alone:
  // valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Battle::timed_frame*'.
  [[gnu::noinline]] void timed_frame() { frame(); }
  int alive() const { return static_cast<int>(scene->generator()->enemies.size()); }
  int in_flight() const {
    eng::Node* layer = projectile_layer();
    return layer ? static_cast<int>(layer->children().size()) : 0;
  }
};

void BM_BattleFrame(benchmark::State& state) {
  Battle b(static_cast<int>(state.range(0)));
  const uint64_t allocs0 = bench_alloc::count();
  for (auto _ : state) b.timed_frame();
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
