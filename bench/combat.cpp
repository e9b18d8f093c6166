// Frame cost of the combat model in a crowded stage: one hero and 100 monsters carrying five
// buffs each, and 300 live shots from the hero's rifle. Target: a fixed step under 0.3 ms
// at 1x, growing linearly at 2x and 4x.
//   BM_CombatFrameFlying        a frame of play: the shots fly through the crowd
//   BM_CombatFrame              the worst case: every shot lands on a random monster every
//                               frame (about 315 hits a frame, each with its buff dispatch)
//   BM_CombatFrameNoResolution  that frame outside a battle: the overlap pass and the tree
//                               alone, for telling the physics world's share from ours
//   BM_CombatFrameThorned       the worst case with thorns on every monster
//   BM_ResolveWeaponHit         one hit resolved, without the overlap pass
//   BM_CombatSystems            buff ticking and both regenerations, one fixed step
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/ecs/entity_registry.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_world.h"
#include "game/combat/battle_util.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_bullet.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/c_weapon.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"
#include "game/combat/hurtbox.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "support/plain_fighter.h"
#include "support/quiet_world.h"
#include "support/series.h"

namespace {

using namespace kel;

using bench_support::fastest;
using bench_support::series;

using Fighter = bench_support::PlainFighter;

class Shot : public eng::Node2D, public BulletNode {
 public:
  Shot() : eng::Node2D("Shot") {}
  void hit_target(const DamageEvent&) override { ++hits; }
  int hits = 0;
};

// Five rows a monster carries in a late stage: three bounty modifiers, a hazard's damage
// buff and a bleed that ticks every second.
const std::vector<std::string> kMonsterBuffs = {"b-r-100111", "b-r-100121", "b-r-100131", "b-map-100003", "b-90009"};
// The hero's: a crit heal with its inner cooldown, a dodge heal, thorns, the poison speed-up
// and a weapon-filtered hit row.
const std::vector<std::string> kHeroBuffs = {"b-t-300006", "b-t-300030", "b-e-301351", "b-t-300014", "b-map-100002"};
// Heavier monsters for the worst case: every one reflects each hit it takes.
const std::vector<std::string> kThornedMonsterBuffs = {"b-90009", "b-e-301351", "b-t-300030", "b-t-300006",
                                                       "b-t-300014"};

struct World : bench_support::QuietWorld {
  std::vector<Fighter*> monsters;
  std::vector<Shot*> shots;
  eng::Rng rng{20240601};

  explicit World(int scale, const std::vector<std::string>& monster_buffs = kMonsterBuffs) {
    loop->iteration(1.0 / 60);
    build(scale, monster_buffs);
  }

  eng::EntityRegistry& reg() { return services->entities(); }

  void build(int scale, const std::vector<std::string>& monster_buffs) {
    eng::Node2D* room = tree->root()->make_child<eng::Node2D>("Room");
    PlayerAttr hero_attr;
    hero_attr.set(Attr::hp, 1e12);
    hero_attr.set(Attr::max_hp, 1e12);
    hero_attr.set(Attr::ranged_damage, 10);
    hero_attr.set(Attr::crit_rate, 20);
    hero_attr.set(Attr::regeneration, 1);
    hero_attr.set(Attr::max_sheild, 10);
    hero_attr.set(Attr::sheild_regeneration, 1);
    Fighter* hero =
        bench_support::add_plain_fighter(reg(), *room, {.attr = hero_attr, .position = {-500, -500}, .hurtbox = true});
    services->challenge().set_player_id(hero->entity_id);
    reg().get<C_Buff>(hero->entity_id)->set_by_cfg(kHeroBuffs, hero->entity_id);
    // The shots come from a rifle of the weapon table, whose own row buff rides along.
    const std::string rifle = "w-100011";
    const eng::EntityId weapon = reg().create(
        std::make_unique<C_Weapon>(rifle, services->setting().weapons.share(rifle)), std::make_unique<C_Buff>());
    reg().get<C_Buff>(weapon)->set_by_cfg({"b-w-100011"}, hero->entity_id);
    for (int i = 0; i < 100 * scale; ++i) {
      PlayerAttr a;
      a.set(Attr::hp, 1e12);
      a.set(Attr::max_hp, 1e12);
      a.set(Attr::def, 5);
      a.set(Attr::melee_damage, 3);
      eng::Vec2 pos{rng.randf_range(0, 3000 * scale), rng.randf_range(0, 3000)};
      Fighter* m = bench_support::add_plain_fighter(reg(), *room, {.monster = true, .attr = a, .position = pos, .hurtbox = true});
      m->aim_position = pos;
      reg().get<C_Buff>(m->entity_id)->set_by_cfg(monster_buffs, m->entity_id);
      monsters.push_back(m);
    }
    for (int i = 0; i < 300 * scale; ++i) {
      Shot* s = room->add_child(std::make_unique<Shot>());
      s->set_position({-5000, -5000});
      const eng::EntityId id =
          reg().create(std::make_unique<C_Bullet>(1000, eng::Vec2{1, 0}, hero->entity_id, 0, 500, "melee_damage"));
      reg().bind_node(id, s);
      auto box = std::make_unique<Hitbox>("Hitbox", HitSide::player);
      box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{8});
      box->setup({.fighter_entity_id = hero->entity_id,
                  .damage_type = "ranged_damage",
                  .weapon_entity_id = weapon,
                  .bullet_entity_id = id,
                  .damage_event_type = DamageEventType::WEAPON_DAMAGE,
                  .knockback_rate = 0});
      s->add_child(std::move(box));
      shots.push_back(s);
    }
  }

  // Every shot onto a random monster: a new overlap for each, every frame.
  void scatter() {
    for (Shot* s : shots) {
      Fighter* m = monsters[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(monsters.size()) - 1))];
      s->set_position(m->position() + eng::Vec2{rng.randf_range(-20, 20), rng.randf_range(-20, 20)});
    }
  }
  void frame() {
    scatter();
    loop->iteration(1.0 / 60);
  }
  // Out of line so that a profile can count the timed frames alone:
  // valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*World::timed_frame*'.
  [[gnu::noinline]] void timed_frame() { frame(); }
  // A second of play before the timing: every store past its first ticks, and the heal
  // sparkles of the first crits expired and shown again, as in a long fight.
  void warm_up() {
    for (int i = 0; i < 60; ++i) frame();
  }

  // Shots flying through the crowd at 1000 px/s in random directions (wrapping round the
  // room), as in play: a shot meets a monster now and then, not every frame.
  std::vector<eng::Vec2> velocity;
  void start_flying(int scale) {
    width = 3000.0 * scale;
    for (Shot* s : shots) {
      s->set_position({rng.randf_range(0, width), rng.randf_range(0, 3000)});
      velocity.push_back(eng::Vec2::from_angle(rng.randf_range(0, eng::kTau)) * (1000.0 / 60));
    }
  }
  void fly() {
    for (size_t i = 0; i < shots.size(); ++i) {
      eng::Vec2 p = shots[i]->position() + velocity[i];
      if (p.x < 0) p.x += width;
      if (p.x > width) p.x -= width;
      if (p.y < 0) p.y += 3000;
      if (p.y > 3000) p.y -= 3000;
      shots[i]->set_position(p);
    }
    loop->iteration(1.0 / 60);
  }
  double width = 3000;
};

void BM_CombatFrame(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  w.warm_up();
  int64_t hits_before = 0;
  for (Shot* s : w.shots) hits_before += s->hits;
  const uint64_t allocs = bench_alloc::count();
  for (auto _ : state) w.timed_frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_alloc::count() - allocs) / static_cast<double>(state.iterations());
  int64_t hits = -hits_before;
  for (Shot* s : w.shots) hits += s->hits;
  state.counters["hits_per_frame"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CombatFrame)->Apply(series<1>);

// A frame of play: the same crowd, the shots flying instead of landing every frame.
void BM_CombatFrameFlying(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  World w(scale);
  w.start_flying(scale);
  for (int i = 0; i < 12; ++i) w.fly();
  int64_t hits_before = 0;
  for (Shot* s : w.shots) hits_before += s->hits;
  for (auto _ : state) w.fly();
  int64_t hits = -hits_before;
  for (Shot* s : w.shots) hits += s->hits;
  state.counters["hits_per_frame"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CombatFrameFlying)->Apply(series<1>);

// The same frame outside a battle: the overlap pass and the hurtboxes' dispatch, but no hit
// is resolved (the part of the frame that belongs to the physics world).
void BM_CombatFrameNoResolution(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  w.warm_up();
  w.services->challenge().battle_status = false;
  for (auto _ : state) w.timed_frame();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CombatFrameNoResolution)->Apply(series<1>);

// The same frame with thorns on every monster: each of the 300 hits also reflects damage.
void BM_CombatFrameThorned(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)), kThornedMonsterBuffs);
  w.warm_up();
  for (auto _ : state) w.timed_frame();
}
BENCHMARK(BM_CombatFrameThorned)->Arg(1)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);

// One hit resolved directly, without the overlap pass: the per-hit cost of the combat
// model (a rifle shot on a monster carrying five buffs, the hero carrying five).
void BM_ResolveWeaponHit(benchmark::State& state) {
  World w(1);
  Shot* shot = w.shots.front();
  Hitbox* box = shot->find_child_of_type<Hitbox>(false);
  Fighter* victim = w.monsters.front();
  BattleFighter f{victim->entity_id, victim->c_role_attr(), victim, victim};
  for (auto _ : state) {
    auto ev = BattleUtil::damage(*box, f, false, false);
    benchmark::DoNotOptimize(ev);
  }
}
BENCHMARK(BM_ResolveWeaponHit)->Unit(benchmark::kNanosecond);

// The combat systems alone (buff ticking, both regenerations, projectiles): one call per
// fixed step, the overlap pass and the hits left out.
void BM_CombatSystems(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  for (auto _ : state) w.reg().run_systems(1.0 / 60);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CombatSystems)->Apply(series<1>);

}  // namespace

BENCHMARK_MAIN();
