// Frame cost of the followers: the hero walking a circle with the six trailing followers
// (slow, nurse, melee, ranged, poison, laser, from their treasure rows) and 100 training
// targets that never die around it, so that every follower finds targets, charges and
// fires: beams, spores and their blasts, follower bullets, slowing areas, heals, melee
// strikes. One iteration is one whole frame (physics step with the overlap pass and the
// combat systems, process step, end of frame); over many iterations the attack cycles of
// seconds are averaged in. Arg 2 and 4 double and quadruple the followers and the targets.
//   BM_FollowersFrame/1   six followers, 100 targets
//   BM_WithoutFollowers/1 the same world without the followers, for the difference
//   allocs_per_frame      heap allocations per frame (shots and effects are made fresh)
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "alloc_count.h"
#include "engine/core/rng.h"
#include "engine/ecs/entity_registry.h"
#include "game/battle/playgrounds/arena.h"
#include "game/combat/buff/c_buff.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/player/followers/follower_base.h"
#include "game/projectiles/projectile.h"
#include "support/arena_fight.h"

namespace {

using namespace kel;

constexpr const char* kFollowerRows[] = {"b-t-300044", "b-t-300046", "b-t-300047",
                                         "b-t-400010", "b-t-400011", "b-t-500014"};
constexpr double kWalkRadius = 350.0;
constexpr double kWalkTurn = 0.6;  // rad/s

struct World : test_support::HeroRoom {
  World(int scale, bool with_followers) {
    const eng::Vec2 size{3000.0 * std::sqrt(scale), 3000.0 * std::sqrt(scale)};
    centre = size / 2.0;
    open_room(size, 91);
    loop->iteration(1.0 / 60);
    C_Buff* store = services->entities().get<C_Buff>(player->entity_id);
    for (int i = 0; i < (with_followers ? scale : 0); ++i) {
      for (const char* row : kFollowerRows) store->set_by_cfg({row}, player->entity_id);
    }

    // Targets spread evenly over a disc round the hero's walk whose area grows with the
    // count, so that each follower has as many in reach at every scale.
    eng::Rng& rng = eng::global_rng();
    const double r0 = 150, r1 = 900 * std::sqrt(scale);
    for (int i = 0; i < 100 * scale; ++i) {
      TrainingTarget::Stats stats{"T", "normal", 1e12, 0, 0};
      auto t = std::make_unique<TrainingTarget>(stats);
      const double r = std::sqrt(rng.randf_range(r0 * r0, r1 * r1));
      t->set_position(centre + eng::Vec2::from_angle(rng.randf_range(0, eng::kTau)) * r);
      room->add_child(std::move(t));
    }
    // Into the steady state: every cycle has run at least once.
    for (int i = 0; i < 300; ++i) step();
  }

  void step() {
    angle += kWalkTurn / 60;
    player->set_global_position(centre + eng::Vec2::from_angle(angle) * kWalkRadius);
    loop->iteration(1.0 / 60);
  }

  int followers() const {
    int n = 0;
    for (const auto& c : services->gd_if_any()->babylayer->children()) {
      n += dynamic_cast<FollowerBase*>(c.get()) ? 1 : 0;
    }
    return n;
  }

  eng::Vec2 centre;
  double angle = 0.0;
};

void frame_of(benchmark::State& state, bool with_followers) {
  World w(static_cast<int>(state.range(0)), with_followers);
  long effects = 0;
  const std::uint64_t before = bench_alloc::count();
  for (auto _ : state) {
    w.step();
    effects += static_cast<long>(projectile_layer()->child_count());
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench_alloc::count() - before) / static_cast<double>(state.iterations()));
  state.counters["effects_per_frame"] =
      benchmark::Counter(static_cast<double>(effects) / static_cast<double>(state.iterations()));
  state.counters["followers"] = w.followers();
  state.counters["entities"] = static_cast<double>(w.services->entities().size());
}
void BM_FollowersFrame(benchmark::State& state) { frame_of(state, true); }
BENCHMARK(BM_FollowersFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The same world without followers: what the hero and the targets cost by themselves.
void BM_WithoutFollowers(benchmark::State& state) { frame_of(state, false); }
BENCHMARK(BM_WithoutFollowers)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
