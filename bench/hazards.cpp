// Frame cost of a stage with every map hazard at work: the run scene (the hero of row 1001
// with his two guns firing, the wave spawner, the HUD) on a level whose waves keep the alive
// cap of 80 monsters full, and one of each of the eight hazards placed through the
// spawner's own hazard batches, each manned where it has an operator group: the emitter
// turning, the steam pipe firing cream, the drone chasing with its rider, the cutter caught
// and thrown again at once, the nuclear pipes leaking (their covers lying about), the oil
// pools burning on and off. The operators are the real operator monsters, among the 80,
// sent first so that each hazard finds its man; timing starts once they have walked over and
// the drones carry their riders. Nothing dies while
// timing. One iteration is one whole frame of the game loop. Target: under 0.3 ms at 1x on
// one core.
//   BM_HazardFrame/<scale>/<hazards>   monsters and hazards times 1, 2 and 4 (80 monsters
//                            and one of each hazard at 1x; never more than four nuclear
//                            pipes); hazards 0 is the same stage without them, the baseline
//                            that the hazards' own cost is read against
// Counters: monsters, hazards (map hazards on the effect layers), unmanned (emitters, steam
// pipes and drones without their man at the end: 0 when all are worked), allocs (heap
// allocations per frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "alloc_count.h"
#include "engine/core/scene_tree.h"
#include "game/battle/dream_scape.h"
#include "game/battle/monster_spawner.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/enemies/enemy.h"
#include "game/enemies/hazards/disc_cutter.h"
#include "game/enemies/hazards/laser_emitter.h"
#include "game/enemies/hazards/map_hazard.h"
#include "game/enemies/hazards/nuclear_pipe.h"
#include "game/enemies/hazards/oil_fire_pool.h"
#include "game/enemies/hazards/steam_pipe.h"
#include "game/enemies/hazards/uav.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/player.h"
#include "support/full_stage.h"
#include "support/series.h"

namespace {

using namespace kel;

using bench_support::make_immortal;

constexpr int kMonsters = 80;
constexpr double kOilFirePeriod = 6.0;  // s between announced fires on the pools

using bench_support::fastest;

// A wave of one of each operator monster: the cutter man, the laser man, the pipe man, the
// cream man and the drone's rider.
constexpr std::int64_t kCrew = 990001;

struct HazardStage : bench_support::FullStage {
  int frames_run = 0;

  // The operators are sent first, so that each hazard finds its man as it enters.
  HazardStage(int scale, bool hazards)
      : FullStage(kMonsters * scale, {}, [scale, hazards](Services& sv, MonsterSpawner& s) {
          if (!hazards) return;
          sv.setting().groups.put(RowKey(kCrew), {{"id", kCrew}, {"list", {1202, 1306, 11061, 1207, 1304}}, {"once", 0}});
          for (int k = 0; k < scale; ++k) s.wave_arrives(kCrew);
        }) {
    Player* hero = scene->player();
    MonsterSpawner& s = *scene->generator();
    if (!hazards) {
      frame(120);
      return;
    }
    // Ids of `weapon_detail`: barrel, cutter, emitter, nuclear pipe, oil pool, steam pipe,
    // drone, cover.
    for (std::int64_t id = 1; id <= 8; ++id) {
      const int count = id == 4 ? std::min(scale, 4) : scale;
      s.place_hazards({.hazard_id = id, .delay = 0.0, .least_count = count, .greatest_count = count, .damage = 1.0});
    }
    // Until the men have walked over and the riders are up (the walks take some seconds).
    for (int f = 0; f < 60 * 30 && !all_manned(); ++f) {
      make_immortal(hero);
      frame();
    }
    if (!all_manned()) eng::log_error("bench hazards: not every hazard got its man; the figures are of fewer operators");
    frame(120);
  }
  // The emitters, steam pipes and drones without their man.
  int unmanned() const {
    int n = 0;
    for (eng::Node* h : all_hazards()) {
      if (auto* e = dynamic_cast<LaserEmitter*>(h); e && !e->on()) ++n;
      if (auto* p = dynamic_cast<SteamPipe*>(h); p && p->state() != SteamPipe::State::manned) ++n;
      if (auto* d = dynamic_cast<Uav*>(h); d && d->state() != Uav::State::carrying) ++n;
    }
    return n;
  }
  bool all_manned() const { return unmanned() == 0; }
  void step() {
    // The pools catch fire now and then, as the barrels' and bottles' fires would set them.
    if (frames_run++ % static_cast<int>(kOilFirePeriod * 60) == 0) {
      for (eng::Node* n : all_hazards()) {
        if (auto* p = dynamic_cast<OilFirePool*>(n)) services->event_bus().emit_oil_fire(p->global_position());
      }
    }
    make_immortal(scene->player());
    frame();
  }
  std::vector<eng::Node*> all_hazards() const {
    std::vector<eng::Node*> out;
    const Gd& g = services->gd();
    for (eng::Node* layer : {static_cast<eng::Node*>(g.under_effect_layer.get()), static_cast<eng::Node*>(g.effectlayer.get())}) {
      if (!layer) continue;
      for (const auto& c : layer->children()) {
        if (dynamic_cast<MapHazard*>(c.get())) out.push_back(c.get());
      }
    }
    return out;
  }
};

void BM_HazardFrame(benchmark::State& state) {
  HazardStage b(static_cast<int>(state.range(0)), state.range(1) != 0);
  const uint64_t allocs0 = bench_alloc::count();
  for (auto _ : state) b.step();
  const double frames = static_cast<double>(state.iterations());
  state.counters["monsters"] = static_cast<double>(b.scene->generator()->enemies.size());
  state.counters["hazards"] = static_cast<double>(b.all_hazards().size());
  state.counters["unmanned"] = b.unmanned();
  state.counters["allocs"] = static_cast<double>(bench_alloc::count() - allocs0) / frames;
}

BENCHMARK(BM_HazardFrame)
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
