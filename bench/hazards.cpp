// Frame cost of a stage with every map hazard at work: the run scene (the hero of row 1001
// with his two guns firing, the wave spawner, the HUD) on a level whose waves keep the alive
// cap of 80 monsters full, and one of each of the eight hazards placed through the
// spawner's own hazard batches, each manned where it has an operator group: the emitter
// turning, the steam pipe firing cream, the drone chasing with its rider, the cutter caught
// and thrown again at once, the nuclear pipes leaking (their covers lying about), the oil
// pools burning on and off. The operators are stand-ins that arrive, hold and throw at once
// (the cost of the operator monsters themselves is the monsters' benchmarks'). Nothing
// dies while timing. One iteration is one whole frame of the game loop. Target: under
// 0.3 ms at 1x on one core.
//   BM_HazardFrame/<scale>/<hazards>   monsters and hazards times 1, 2 and 4 (80 monsters
//                            and one of each hazard at 1x; never more than four nuclear
//                            pipes); hazards 0 is the same stage without them, the baseline
//                            that the hazards' own cost is read against
// Counters: monsters, hazards (map hazards on the effect layers), allocs (heap allocations
// per frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "alloc_count.h"
#include "engine/core/scene_tree.h"
#include "game/battle/dream_scape.h"
#include "game/battle/monster_spawner.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/enemies/enemy.h"
#include "game/enemies/hazards/disc_cutter.h"
#include "game/enemies/hazards/hazard_operator.h"
#include "game/enemies/hazards/laser_emitter.h"
#include "game/enemies/hazards/map_hazard.h"
#include "game/enemies/hazards/nuclear_pipe.h"
#include "game/enemies/hazards/oil_fire_pool.h"
#include "game/enemies/hazards/steam_pipe.h"
#include "game/enemies/hazards/uav.h"
#include "game/player/player.h"
#include "support/full_stage.h"
#include "support/series.h"

namespace {

using namespace kel;

using bench_support::make_immortal;

constexpr int kMonsters = 80;
constexpr double kOilFirePeriod = 6.0;  // s between announced fires on the pools

using bench_support::fastest;

// An operator that is wherever it is called at once, throws a caught blade at once and
// hangs under a drone that takes it.
class StandIn : public eng::Node2D, public HazardOperator {
 public:
  StandIn(const char* group, eng::EntityId id) : eng::Node2D("StandIn"), id_(id) { add_to_group(group); }
  eng::EntityId operator_entity_id() const override { return id_; }
  bool operator_destroyed() const override { return false; }
  eng::Vec2 operator_aim_position() const override { return global_position(); }
  void move_to_target(eng::Vec2 p) override {
    set_global_position(p);
    call_deferred([this] { target_position_arrived.emit(); });
  }
  void catch_cutter() override {
    call_deferred([this] { throwed_cutter.emit(); });
  }
  void hold(eng::Node2D& drone, eng::Vec2 offset, double) override {
    eng::NodeRef<eng::Node2D> to(&drone);
    call_deferred([this, to, offset] {
      if (eng::Node2D* d = to.get(); d && parent()) {
        d->add_child(parent()->remove_child(this));
        set_position(offset);
      }
    });
  }

 private:
  eng::EntityId id_;
};

struct HazardStage : bench_support::FullStage {
  int frames_run = 0;

  HazardStage(int scale, bool hazards) : FullStage(kMonsters * scale) {
    Player* hero = scene->player();
    MonsterSpawner& s = *scene->generator();
    if (!hazards) {
      frame(120);
      return;
    }
    // The operators first, so that each hazard finds its man as it enters.
    const char* groups[] = {DiscCutter::kManGroup, LaserEmitter::kManGroup, NuclearPipe::kManGroup,
                            SteamPipe::kManGroup, Uav::kManGroup};
    for (int k = 0; k < scale; ++k) {
      for (const char* g : groups) scene->add_child(std::make_unique<StandIn>(g, hero->entity_id));
    }
    // Ids of `weapon_detail`: barrel, cutter, emitter, nuclear pipe, oil pool, steam pipe,
    // drone, cover.
    for (std::int64_t id = 1; id <= 8; ++id) {
      const int count = id == 4 ? std::min(scale, 4) : scale;
      s.place_hazards({.hazard_id = id, .delay = 0.0, .least_count = count, .greatest_count = count, .damage = 1.0});
    }
    frame(120);
  }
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
