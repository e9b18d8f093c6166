// Frame cost of a crowd of monsters: N monsters of the roster (1101, the plain chaser on the
// skeletal entry) at the alive cap, chasing a hero who walks a circle through a 2400 x 2400
// room. Each monster runs its 0.2 s logic tick, moves every physics frame on the safe
// velocity of its navigation agent (avoidance among all of them), ticks a behaviour tree
// of the shared leaves from its logic tick (a stamp-gated cooldown test and a timed wait),
// re-arms its body hitbox once a second and hurts the hero when it touches it. One
// iteration is one whole frame of the game loop: the navigation step, the nodes' physics
// and process steps, the physics world's overlaps and hits, the combat systems. The crowd
// has entered and gathered round the hero before timing starts. Target: under 0.3 ms at
// 100 monsters on one core, growing linearly at 2x and 4x.
//   BM_EnemyCrowdFrame/N        N = 100, 200, 400 monsters in the one room: the crowd round
//                               the hero gets denser with N (more neighbours to avoid, more
//                               shapes in the broadphase cells the bodies' slides query)
//   BM_EnemyCrowdFrameSpread/N  the room grown with N (side x sqrt(N / 100)) and the hero's
//                               circle with it: the same density at every N
// Counters: per_monster (time per monster), allocs (heap allocations per frame), hero_hits
// (the monsters' hits on the hero per frame), walking (the share of monsters walking at the
// end: a walking monster costs more than one standing round the hero).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "alloc_count.h"
#include "engine/bt/behavior_tree.h"
#include "engine/core/clock.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "game/enemies/behaviors/common/leaves.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "support/monster_crowd.h"
#include "support/series.h"

namespace {

using namespace kel;

using bench_support::kStep;
constexpr double kSide = 2400.0;

using bench_support::series;

// A tree of the shared leaves: when the stamp is older than its cooldown a new one is
// written, otherwise the timed wait runs.
std::unique_ptr<eng::BehaviorTree> crowd_tree() {
  auto bt = std::make_unique<eng::BehaviorTree>();
  auto* sel = bt->make_root<eng::SelectorComposite>();
  auto* gate = sel->make_child<eng::SequenceComposite>();
  gate->make_child<HasCooldown>("last_move", 2.0);
  gate->make_child<eng::ActionFn>("stamp", [](eng::Node*, eng::Blackboard& bb) {
    bb.set("last_move", static_cast<double>(eng::clock().ticks_msec()));
    return eng::BtStatus::SUCCESS;
  });
  sel->make_child<Cooldown>(1);
  return bt;
}

struct Crowd : bench_support::MonsterCrowd {
  std::vector<Enemy*> monsters;
  eng::Vec2 room_size;
  double circle;

  Crowd(int n, bool spread) {
    const double grow = spread ? std::sqrt(n / 100.0) : 1.0;
    room_size = eng::Vec2{kSide, kSide} * grow;
    circle = 600.0 * grow;
    register_enemy_scenes(eng::scenes());
    loop->iteration(kStep);
    add_room(room_size);
    add_hero(room_size / 2.0);
    eng::Rng rng{20241231};
    constexpr std::int64_t kRoster[] = {1101};
    monsters = add_monsters(n, kRoster, rng, [](Enemy& e) { e.attach_behavior_tree(crowd_tree()); });
    for (int i = 0; i < 240; ++i) frame();  // entered, gathered round the hero
  }

  void frame() {
    hero->walk_circle(room_size / 2.0, circle);
    loop->iteration(kStep);
  }
  // The timed frame, kept out of line (and not a tail call) so that a profile can count it
  // alone: valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Crowd::timed_frame*'.
  [[gnu::noinline]] void timed_frame() {
    frame();
    benchmark::ClobberMemory();
  }
};

void crowd_frames(benchmark::State& state, bool spread) {
  const int n = static_cast<int>(state.range(0));
  Crowd c(n, spread);
  const long hits0 = c.hero->hits;
  const uint64_t allocs0 = bench_alloc::count();
  for (auto _ : state) c.timed_frame();
  const double frames = static_cast<double>(state.iterations());
  int walking = 0;
  for (const Enemy* e : c.monsters) walking += e->state() == Enemy::State::Walk ? 1 : 0;
  state.counters["walking"] = benchmark::Counter(static_cast<double>(walking) / n);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench_alloc::count() - allocs0) / frames);
  state.counters["hero_hits"] = benchmark::Counter(static_cast<double>(c.hero->hits - hits0) / frames);
  state.counters["per_monster"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  state.SetComplexityN(n);
}

void BM_EnemyCrowdFrame(benchmark::State& state) { crowd_frames(state, false); }
void BM_EnemyCrowdFrameSpread(benchmark::State& state) { crowd_frames(state, true); }

BENCHMARK(BM_EnemyCrowdFrame)->Apply(series<100>);
BENCHMARK(BM_EnemyCrowdFrameSpread)->Apply(series<100>);

}  // namespace

BENCHMARK_MAIN();
