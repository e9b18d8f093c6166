// Frame cost of the hero's side of a fight: the hero with its two guns, 100 training
// targets and 500 shots in flight bouncing around the room through the crowd. One frame is
// one fixed step (the nodes' physics step with the shots' flight and the hero's walk, the
// overlap pass with its hits, the combat systems with the fire cycle) plus the process
// step and the end of the frame. Target: under 0.2 ms at 1x, and 4x within 4.2 times 1x.
//   BM_WeaponsFrame/1   the frame of the target (Arg 2 and 4 double and quadruple the
//                       targets and the shots, to show how it grows)
//   BM_WeaponsFrameFixed/N  the same frame, a fixed 60 frames of one world after its first
//                       one: instruction and cache counts that compare from run to run
//                       (valgrind --tool=callgrind --collect-atstart=no
//                        --toggle-collect='*timed_frame*')
//   BM_FireCycleOnly    the weapon systems of one frame, nothing else
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "game/projectiles/bullet.h"
#include "support/arena_fight.h"

namespace {

using namespace kel;

struct World : test_support::ArenaFight {
  explicit World(int scale) : ArenaFight(100 * scale, 500 * scale, 77) {}
  [[gnu::noinline]] void timed_frame() {
    loop->iteration(1.0 / 60);
    benchmark::ClobberMemory();
  }
};

void BM_WeaponsFrame(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  const uint64_t allocs = bench_alloc::count();
  for (auto _ : state) w.loop->iteration(1.0 / 60);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_alloc::count() - allocs) / static_cast<double>(state.iterations());
  int shots = 0;
  for (const auto& c : projectile_layer()->children()) shots += dynamic_cast<Bullet*>(c.get()) ? 1 : 0;
  state.counters["shots"] = shots;
  state.counters["entities"] = w.services->entities().size();
}
BENCHMARK(BM_WeaponsFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_WeaponsFrameFixed(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  w.timed_frame();  // its first frame makes what the others reuse
  for (auto _ : state) w.timed_frame();
}
BENCHMARK(BM_WeaponsFrameFixed)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->Iterations(60);

void BM_FireCycleOnly(benchmark::State& state) {
  World w(1);
  for (auto _ : state) w.services->entities().run_systems(1.0 / 60);
}
BENCHMARK(BM_FireCycleOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
