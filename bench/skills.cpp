// Frame cost of the heaviest skill effects at once in a crowd: the hero stands in the middle
// of 100 training targets that never die (times 1, 2 and 4), all within a few hundred
// pixels, with no weapon, and these effects last for the whole run: a black hole pulling
// the crowd, three shadow lines across it, a chicken fire striking it, an omnislash that
// never runs out of strikes, two poison pools casting poison on what stands in them and the
// poison jacket on the hero. One frame is one full loop iteration (physics with the pulls
// and the strikes, the overlap pass with its hits, the combat systems with the buffs the
// pools cast, the process step). Measured after 4 s, when the hole has drawn the crowd in
// and the pools' poison sits on the targets.
//   BM_SkillEffectsFrame/<scale>   the effects in the crowd
//   BM_OneSkillEffect/<kind>       one kind of them alone in the crowd of 100 (the label
//                                  names it)
//   BM_CrowdOnly/<scale>           the same crowd and hero without them: what the effects
//                                  add is the difference
// Counters: allocs_per_frame (heap allocations per iteration), effects (effect nodes
// alive on the two effect layers and on the hero), hits_per_frame (hits the targets took,
// poison ticks among them), poisoned (targets holding a buff when
// the measure starts).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "alloc_count.h"
#include "engine/core/rng.h"
#include "game/battle/playgrounds/arena.h"
#include "game/combat/buff/c_buff.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/projectiles/black_hole.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/egg_bomb.h"
#include "game/projectiles/omnislash.h"
#include "game/projectiles/poison_jacket.h"
#include "game/projectiles/shadow_line.h"
#include "support/arena_fight.h"

namespace {

using namespace kel;

constexpr double kForever = 1e6;  // s

enum : unsigned { kHole = 1, kLines = 2, kFire = 4, kSlash = 8, kPools = 16, kJacket = 32, kAll = 63 };
const char* const kKinds[] = {"black hole", "shadow lines", "chicken fire", "omnislash", "pools", "jacket"};

struct World : test_support::HeroRoom {
  // Which effects stand: a bit per kind, in the order of kKinds.
  World(int scale, unsigned effects) {
    const eng::Vec2 size{3000, 3000};
    open_room(size, 97);
    centre = size / 2.0;
    eng::Rng& rng = eng::global_rng();
    for (int i = 0; i < 100 * scale; ++i) {
      TrainingTarget::Stats stats{"T", i % 10 == 0 ? "elite" : "normal", 1e12, 0, 0};
      auto t = std::make_unique<TrainingTarget>(stats);
      t->set_position(centre + eng::Vec2::from_angle(rng.randf_range(0, eng::kTau)) * rng.randf_range(120, 520));
      room->add_child(std::move(t));
    }
    add_effects(effects);
    for (int i = 0; i < 4 * 60; ++i) loop->iteration(1.0 / 60);
    poisoned_at_start = poisoned();
  }

  void add_effects(unsigned kinds) {
    const eng::EntityId hero = player->entity_id;
    eng::Node2D* fx = services->gd().effectlayer.get();
    eng::Node2D* under = services->gd().under_effect_layer.get();

    if (kinds & kHole) {
      auto hole = build_black_hole();
      hole->set_position(centre + eng::Vec2{150, 150});
      hole->setup(kForever, 5);
      under->add_child(std::move(hole));
    }
    if (kinds & kLines) {
      for (const eng::Vec2 off : {eng::Vec2{450, 0}, eng::Vec2{-300, 350}, eng::Vec2{-200, -450}}) {
        auto made = build_shadow_line();
        made->set_position(centre + off);
        under->add_child(std::move(made))->setup(hero, "max_hp", 0.25);
      }
    }
    if (kinds & kFire) {
      auto fire = build_egg_chicken_fire();
      fire->setup(kForever, hero, "melee_damage", 0.4, centre + eng::Vec2{-150, 100}, 1);
      fx->add_child(std::move(fire));
    }
    if (kinds & kSlash) {
      auto slash = build_omnislash();
      slash->setup(centre, hero, "melee_damage", 1, 1 << 30);
      fx->add_child(std::move(slash));
    }
    if (kinds & kPools) {
      for (const eng::Vec2 off : {eng::Vec2{250, -200}, eng::Vec2{-250, -100}}) {
        auto pool = build_poison_pool();
        pool->setup(centre + off, hero, kForever, {"b_poison"}, "poison");
        under->add_child(std::move(pool));
      }
    }
    if (kinds & kJacket) {
      auto jacket = build_poison_jacket();
      jacket->setup(kForever, hero, "poison_damage", 0.5, 1, {"b_poison"}, 0.25);
      player->add_child(std::move(jacket));
    }
  }

  int hits() const {
    int n = 0;
    for (const auto& c : room->children()) {
      if (auto* t = dynamic_cast<TrainingTarget*>(c.get())) n += t->hits_taken();
    }
    return n;
  }
  int poisoned() const {
    int n = 0;
    for (const auto& c : room->children()) {
      auto* t = dynamic_cast<TrainingTarget*>(c.get());
      n += t && t->c_buff() && !t->c_buff()->empty() ? 1 : 0;
    }
    return n;
  }

  void count(benchmark::State& state) const {
    state.counters["poisoned"] = poisoned_at_start;
    int effects = 0;
    for (eng::Node* layer :
         {static_cast<eng::Node*>(services->gd().effectlayer.get()),
          static_cast<eng::Node*>(services->gd().under_effect_layer.get()), static_cast<eng::Node*>(player)}) {
      for (const auto& c : layer->children()) {
        effects +=
            dynamic_cast<StrikeNode*>(c.get()) || dynamic_cast<BlackHole*>(c.get()) || dynamic_cast<BuffArea*>(c.get())
                ? 1
                : 0;
      }
    }
    state.counters["effects"] = effects;
  }

  eng::Vec2 centre;
  int poisoned_at_start = 0;
};

void run(benchmark::State& state, int scale, unsigned effects) {
  World w(scale, effects);
  const std::uint64_t before = bench_alloc::count();
  const int hits_before = w.hits();
  for (auto _ : state) w.loop->iteration(1.0 / 60);
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench_alloc::count() - before) / frames);
  state.counters["hits_per_frame"] = benchmark::Counter((w.hits() - hits_before) / frames);
  w.count(state);
}

void BM_SkillEffectsFrame(benchmark::State& state) { run(state, static_cast<int>(state.range(0)), kAll); }
BENCHMARK(BM_SkillEffectsFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_OneSkillEffect(benchmark::State& state) {
  state.SetLabel(kKinds[state.range(0)]);
  run(state, 1, 1u << state.range(0));
}
BENCHMARK(BM_OneSkillEffect)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_CrowdOnly(benchmark::State& state) { run(state, static_cast<int>(state.range(0)), 0); }
BENCHMARK(BM_CrowdOnly)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
