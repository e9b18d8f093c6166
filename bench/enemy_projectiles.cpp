// Frame cost of a ranged wave: N monsters of the ranged roster (the own-clock throwers 1103,
// 1104, 1303, 1304 and the shooters 1203, 1204, 1206, in turn) keeping their distance from
// a hero who walks a circle through a 2400 x 2400 room, with 3 N monster projectiles in
// flight: what the monsters throw and shoot themselves, topped up each frame with shots of
// the same kinds (bricks, bottles, spanners, screwdrivers, shooter bullets and grenades
// with their trails) from random points of the room toward the hero. Shots end as they
// would in play: on the hero (whose hurtbox takes every hit), at the screen's edge, at the
// end of their range, in a blast or a fire; when the monsters' own shots push the count
// over 3 N, the oldest topped-up ones are ended at once (disarmed and freed, a grenade
// without its blast). One iteration is one whole frame of the game loop. Target: under
// 0.3 ms at 100 monsters and 300 shots on one core, growing linearly at 2x and 4x.
//   BM_RangedWaveFrame/N/S        N = 100, 200, 400 monsters in the one room with S shots a
//                                 monster topped up (3: 300, 600, 1200 shots; 0: only what
//                                 the monsters throw, the wave's own cost): the wave round
//                                 the hero gets denser with N
//   BM_RangedWaveFrameSpread/N/3  the room grown with N (side x sqrt(N / 100)): the same
//                                 density of monsters and shots at every N
// Counters: per_monster (time per monster), shots (the mean number in flight), trails (of
// them, grenades drawing a trail), made (shots entering the layer per frame: thrown, shot
// and topped up), allocs (heap allocations per frame: the new shots and what ending ones
// leave behind), hero_hits (hits on the hero per frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "alloc_count.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "game/core/gd.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/projectiles/enemy/base_trail.h"
#include "game/projectiles/enemy/enemy_projectile_scenes.h"
#include "game/projectiles/enemy/enemy_range_base.h"
#include "game/projectiles/enemy/grenade_bullet.h"
#include "game/projectiles/projectile.h"
#include "game/weapons/weapon_base.h"
#include "support/monster_crowd.h"
#include "support/series.h"

namespace {

using namespace kel;

using bench_support::kStep;
constexpr double kSide = 2400.0;
constexpr std::int64_t kRoster[] = {1103, 1104, 1303, 1304, 1203, 1204, 1206};
constexpr const char* kShots[] = {
    "projectiles/enemy/brick/brick",          "projectiles/enemy/cocktail/cocktail",
    "projectiles/enemy/spanner/spanner",      "projectiles/enemy/screw_driver/screw_driver",
    "projectiles/enemy/pistol/pistol_bullet", "projectiles/enemy/grenade/grenade_bullet"};

using bench_support::fastest;

struct Wave : bench_support::MonsterCrowd {
  eng::Vec2 room_size;
  double circle;
  Enemy* thrower = nullptr;  // the top-up's shots are thrown by the first monster
  eng::Node2D* layer = nullptr;
  eng::Rng rng{20261231};
  int target_shots;
  int in_flight = 0;
  long made = 0;  // shots that entered the layer, ever
  int trails = 0;
  int next_kind = 0;
  std::deque<eng::NodeRef<EnemyRangeBase>> topped;  // the top-up's shots, oldest first

  Wave(int n, int shots_each, bool spread) : target_shots(shots_each * n) {
    const double grow = spread ? std::sqrt(n / 100.0) : 1.0;
    room_size = eng::Vec2{kSide, kSide} * grow;
    circle = 600.0 * grow;
    register_enemy_scenes(eng::scenes());
    register_projectile_scenes(eng::scenes());
    register_weapon_scenes(eng::scenes());
    loop->iteration(kStep);
    add_room(room_size);
    layer = services->gd().effectlayer.get();
    // Counts the shots in flight as they enter and leave the layer.
    layer->child_entered_tree.connect(layer, [this](eng::Node* node) {
      auto* p = dynamic_cast<EnemyRangeBase*>(node);
      if (!p) return;
      ++in_flight;
      ++made;
      const bool trail = dynamic_cast<GrenadeBullet*>(p) != nullptr;
      trails += trail ? 1 : 0;
      p->tree_exiting.connect(layer, [this, trail] {
        --in_flight;
        trails -= trail ? 1 : 0;
      });
    });

    add_hero(room_size / 2.0);
    const std::vector<Enemy*> monsters = add_monsters(n, kRoster, rng);
    if (!monsters.empty()) thrower = monsters.front();
    for (int i = 0; i < 240; ++i) frame();  // entered, keeping their distance, shots in flight
  }

  void top_up() {
    while (in_flight < target_shots) {
      const eng::Vec2 from{rng.randf_range(150, room_size.x - 150), rng.randf_range(150, room_size.y - 150)};
      const char* path = kShots[next_kind++ % std::size(kShots)];
      EnemyRangeBase* shot = fire_enemy_shot(thrower, {.path = path,
                                                       .dir = from.direction_to(hero->global_position()),
                                                       .pos = from,
                                                       .range = 1200,
                                                       .speed = 500,
                                                       .damage_value = 1.0});
      if (shot) topped.emplace_back(shot);
    }
    // Past 3 N (the monsters' own shots fly longer in a grown room, to its far edge), the
    // oldest topped-up shots are ended at once, as a screen exit ends them, so that they
    // leave the layer at the end of this frame. Ended ones are dropped from the front as
    // they come up.
    for (int over = in_flight - target_shots; !topped.empty(); topped.pop_front()) {
      EnemyRangeBase* shot = topped.front().get();
      if (!shot || shot->freed() || shot->is_queued_for_deletion()) continue;
      if (over <= 0) break;
      shot->_destroy();
      shot->destroy();
      --over;
    }
  }

  void frame() {
    hero->walk_circle(room_size / 2.0, circle);
    hero->aim_position = hero->global_position();
    top_up();
    loop->iteration(kStep);
  }
  // The timed frame, kept out of line (and not a tail call) so that a profile can count it
  // alone: valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Wave::timed_frame*'.
  [[gnu::noinline]] void timed_frame() {
    frame();
    benchmark::ClobberMemory();
  }
};

void wave_frames(benchmark::State& state, bool spread) {
  const int n = static_cast<int>(state.range(0));
  Wave w(n, static_cast<int>(state.range(1)), spread);
  const long hits0 = w.hero->hits;
  const uint64_t allocs0 = bench_alloc::count();
  const long made0 = w.made;
  double shots = 0, trails = 0;
  for (auto _ : state) {
    w.timed_frame();
    shots += w.in_flight;
    trails += w.trails;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["shots"] = benchmark::Counter(shots / frames);
  state.counters["trails"] = benchmark::Counter(trails / frames);
  state.counters["made"] = benchmark::Counter(static_cast<double>(w.made - made0) / frames);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench_alloc::count() - allocs0) / frames);
  state.counters["hero_hits"] = benchmark::Counter(static_cast<double>(w.hero->hits - hits0) / frames);
  state.counters["per_monster"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(n);
}

void BM_RangedWaveFrame(benchmark::State& state) { wave_frames(state, false); }
void BM_RangedWaveFrameSpread(benchmark::State& state) { wave_frames(state, true); }

BENCHMARK(BM_RangedWaveFrame)
    ->ArgsProduct({{100, 200, 400}, {3, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_RangedWaveFrameSpread)
    ->ArgsProduct({{100, 200, 400}, {3}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest)
    ->Complexity(benchmark::oN);
// A fixed count of frames for profiles (a single timed frame makes 0 to 5 shots, the mean
// is under 2): callgrind ... --benchmark_filter='BM_RangedWaveFrame/100/3/iterations:120'.
// The grown rooms too, so that the counts of instructions and misses a frame can be set
// side by side at each N (the same frames of the fight at every N).
BENCHMARK(BM_RangedWaveFrame)->Args({100, 3})->Iterations(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RangedWaveFrameSpread)
    ->ArgsProduct({{100, 200, 400}, {3}})
    ->Iterations(120)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
