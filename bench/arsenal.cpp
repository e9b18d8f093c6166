// Frame cost of each hand weapon in a fight: the hero wears two of one weapon at rarity 5
// (with their buffs) in the middle of a crowd of 100 training targets that never die, all
// within a few hundred pixels, so that every weapon finds targets; one frame is one full
// loop iteration (the nodes' physics step with every shot, strike and beam, the overlap
// pass with its hits, the combat systems with the fire cycle and the buffs, the process
// step and the end of the frame). Measured after 8 s of fighting, when towers stand, beams
// are on and the light guns' chains hold their full length. Target: the worst weapon under
// 0.5 ms at 1x.
//   BM_ArsenalFrame/<weapon>/<scale>   weapon index 0..12 (the label names the row), the
//                                      targets times 1, 2 and 4
//   BM_CrowdOnly/<scale>               the same crowd and hero without weapons: what the
//                                      weapons add is the difference
// Counters: allocs_per_frame (heap allocations per iteration), strikes (shots, strikes,
// beams and towers alive), links (chain links alive).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "engine/core/rng.h"
#include "game/battle/playgrounds/arena.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/projectiles/laser_bullet.h"
#include "game/services/data_service.h"
#include "game/weapons/weapon_base.h"
#include "support/arena_fight.h"
#include "support/series.h"

namespace {

using namespace kel;

// The rarity-5 row of every hand weapon.
const char* const kWeapons[] = {"w-100015", "w-100025", "w-100035", "w-100045", "w-100055", "w-100065", "w-100075",
                                "w-100085", "w-100095", "w-100105", "w-100115", "w-100125", "w-100135"};

struct World : test_support::HeroRoom {
  World(const std::string& weapon, int scale) {
    const eng::Vec2 size{3000, 3000};
    open_room(size, 91);
    if (!weapon.empty()) {
      services->data_service().wear_item(weapon);
      services->data_service().wear_item(weapon);
    }

    // A crowd around the hero, near enough for the melee weapons' reach and within every
    // weapon's search.
    eng::Rng& rng = eng::global_rng();
    for (int i = 0; i < 100 * scale; ++i) {
      TrainingTarget::Stats stats{"T", i % 10 == 0 ? "elite" : "normal", 1e12, 0, 0};
      auto t = std::make_unique<TrainingTarget>(stats);
      const double r = rng.randf_range(120, 520);
      t->set_position(size / 2.0 + eng::Vec2::from_angle(rng.randf_range(0, eng::kTau)) * r);
      room->add_child(std::move(t));
    }
    for (int i = 0; i < 8 * 60; ++i) loop->iteration(1.0 / 60);
  }

  void count(benchmark::State& state) const {
    int strikes = 0, links = 0;
    for (eng::Node2D* layer : {services->gd().effectlayer.get(), services->gd().under_effect_layer.get(),
                               services->gd().babylayer.get()}) {
      for (const auto& c : layer->children()) {
        if (dynamic_cast<LaserBulletAttached*>(c.get())) {
          ++links;
        } else if (dynamic_cast<StrikeNode*>(c.get()) || dynamic_cast<WeaponBase*>(c.get())) {
          ++strikes;
        }
      }
    }
    state.counters["strikes"] = strikes;
    state.counters["links"] = links;
  }
};

using bench_support::fastest;

void BM_ArsenalFrame(benchmark::State& state) {
  const std::string weapon = kWeapons[state.range(0)];
  World w(weapon, static_cast<int>(state.range(1)));
  state.SetLabel(weapon);
  const std::uint64_t before = bench_alloc::count();
  for (auto _ : state) w.loop->iteration(1.0 / 60);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench_alloc::count() - before) / state.iterations());
  w.count(state);
}
BENCHMARK(BM_ArsenalFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 12, 1), {1, 2, 4}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->ComputeStatistics("min", fastest);

void BM_CrowdOnly(benchmark::State& state) {
  World w("", static_cast<int>(state.range(0)));
  const std::uint64_t before = bench_alloc::count();
  for (auto _ : state) w.loop->iteration(1.0 / 60);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench_alloc::count() - before) / state.iterations());
}
BENCHMARK(BM_CrowdOnly)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
