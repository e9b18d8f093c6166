// Frame cost of the busiest boss phases with a crowd: boss 3301 raging with its four
// machines (the crane hook charging and splashing hooks, the pile driver's blocks, the
// bucket's swings, the wrecking ball's throws, the boss's hook fans) or boss 3201 raging in
// its shield phase (four shield machines, the grenade barrage from both arms and the rage
// ring), plus N monsters of the roster (1101, the plain chaser) round a hero who walks a
// circle through a 2400 x 2400 room. One iteration is one whole frame of the game loop; the
// phase is under way and the crowd gathered before timing starts. Target: under 0.3 ms at
// 60 monsters on one core; 2x and 4x show the growth.
//   BM_Boss3301Machines/N   3301, rage, four machines, N monsters
//   BM_Boss3201Shield/N     3201, rage, shield phase with four machines, N monsters (360
//                           frames, all inside the phase's 8 s)
// Counters: allocs (heap allocations per frame), shots (boss shots thrown per frame, each
// then in flight as its monster projectile), in_flight (projectiles on the effect layer at
// the end), machines (machines alive at the end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "alloc_count.h"
#include "engine/bt/behavior_tree.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "game/bosses/boss.h"
#include "game/bosses/boss_3201_shield.h"
#include "game/bosses/boss_scenes.h"
#include "game/bosses/boss_shots.h"
#include "game/core/gd.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scenes.h"
#include "game/enemies/enemy_spawn.h"
#include "game/projectiles/enemy/enemy_projectile_scenes.h"
#include "support/monster_crowd.h"
#include "support/series.h"

namespace {

using namespace kel;

using bench_support::kStep;
constexpr eng::Vec2 kRoom{2400, 2400};

using bench_support::series;

long g_shots = 0;

struct Fight : bench_support::MonsterCrowd {
  Boss* boss = nullptr;

  Fight(std::int64_t boss_id, int monsters) {
    services->challenge().battle_status = true;
    register_enemy_scenes(eng::scenes());
    register_boss_scenes(eng::scenes());
    register_enemy_projectile_scenes(eng::scenes());
    set_shot_watch([](const BossShot&) { ++g_shots; });
    loop->iteration(kStep);
    add_room(kRoom, true);
    add_hero(kRoom / 2.0 + eng::Vec2{0, 600});

    std::unique_ptr<Enemy> b = make_enemy(boss_id, {.player = hero, .position = kRoom / 2.0});
    b->_args.hp = bench_support::kImmortal;
    boss = static_cast<Boss*>(room->add_child(std::move(b)));
    for (int i = 0; i < 240 && !boss->entered(); ++i) loop->iteration(kStep);
    // Raging from the start: the busiest variant of every attack.
    boss->enter_rage_mode();
    boss->blackboard().set(Boss::kRage, true);

    eng::Rng rng{20241231};
    constexpr std::int64_t kRoster[] = {1101};
    add_monsters(monsters, kRoster, rng);
    // The crowd gathered and the machines out (the shield phase comes 13 to 16 s in).
    for (int i = 0; i < 300 || (machines() < 4 && i < 1500); ++i) frame();
  }
  ~Fight() { set_shot_watch(nullptr); }

  void frame() {
    hero->walk_circle(kRoom / 2.0, 600.0);
    loop->iteration(kStep);
  }

  int machines() const {
    int n = 0;
    for (eng::Node* e : tree->get_nodes_in_group("ENEMY")) {
      n += e != boss && dynamic_cast<Boss*>(e) ? 1 : 0;
    }
    return n + static_cast<int>(tree->get_nodes_in_group("ShieldMachine").size());
  }
};

void boss_frames(benchmark::State& state, std::int64_t id) {
  Fight f(id, static_cast<int>(state.range(0)));
  const uint64_t allocs0 = bench_alloc::count();
  const long shots0 = g_shots;
  for (auto _ : state) f.frame();
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench_alloc::count() - allocs0) / frames);
  state.counters["shots"] = benchmark::Counter(static_cast<double>(g_shots - shots0) / frames);
  state.counters["machines"] = benchmark::Counter(f.machines());
  eng::Node2D* layer = f.services->gd().effectlayer.get();
  state.counters["in_flight"] = benchmark::Counter(layer ? static_cast<double>(layer->children().size()) : 0.0);
  state.SetComplexityN(state.range(0));
}

void BM_Boss3301Machines(benchmark::State& state) { boss_frames(state, 3301); }
void BM_Boss3201Shield(benchmark::State& state) { boss_frames(state, 3201); }

BENCHMARK(BM_Boss3301Machines)->Apply(series<60>);
// The shield phase lasts 8 s of game time from its summon: the timed frames stay inside it.
BENCHMARK(BM_Boss3201Shield)->Iterations(360)->Apply(series<60>);

}  // namespace

BENCHMARK_MAIN();
