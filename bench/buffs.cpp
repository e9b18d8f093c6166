// The buff work of a frame in a crowded stage: the hero holding 20 stacked attribute grants
// (rows that grant on add and take back layer by layer), 100 monsters carrying five timed
// statuses each (rage, slow, a timed stack and the base poison), and on every frame one
// status cast on and one taken off each monster and one of the hero's grants sold and
// bought back. 1x/2x/4x the monsters.
//   BM_BuffFrame        the combat systems of one fixed step plus that churn
//   BM_BuffTickOnly     the same world without the churn (the statuses held open): the
//                       ticking alone
//   BM_GrantAndRemove   one grant added to and taken off the hero, alone
//   BM_HitFrame         the hero of a run (20 treasures, a full suit, two weapons) and 100
//                       monsters carrying five statuses each, 300 weapon hits in a frame:
//                       the hit dispatch of every hit (the hero's hit, crit and bonus rows,
//                       the casts they make) and one buff tick of every store; the
//                       hits_us and ticks_us counters split a frame's time between them
// The allocs_per_frame counter counts heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "engine/core/log.h"
#include "engine/ecs/entity_registry.h"
#include "game/combat/battle_util.h"
#include "game/combat/buff/buff_sys.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/c_treasure.h"
#include "game/tables/row_access.h"
#include "support/arena_fight.h"
#include "support/plain_fighter.h"
#include "support/quiet_world.h"
#include "support/series.h"

namespace {

using namespace kel;
using Json = nlohmann::ordered_json;

using bench_support::series;

using Fighter = bench_support::PlainFighter;

// The monsters' statuses: two rages, the oil slow, a timed stack and the base poison.
const std::vector<std::string> kStatuses = {"b-m-100010", "b-m-100011", "b-map-100001", "b-t-1000301", "b_poison"};

// Each id alone as the list the casts take, made once: a list built per call would count
// the benchmark's own allocation in every frame.
std::vector<std::vector<std::string>> one_id_lists(const std::vector<std::string>& ids) {
  std::vector<std::vector<std::string>> lists;
  for (const std::string& id : ids) lists.push_back({id});
  return lists;
}

struct World : bench_support::QuietWorld {
  std::vector<Fighter*> monsters;
  std::vector<std::string> grants;  // the hero's 20 rows
  std::vector<std::vector<std::string>> status_lists, grant_lists;  // one id each
  eng::EntityId hero = eng::kNoEntity;
  size_t turn = 0;

  explicit World(int scale) {
    loop->iteration(1.0 / 60);
    build(scale);
    status_lists = one_id_lists(kStatuses);
    grant_lists = one_id_lists(grants);
  }
  eng::EntityRegistry& reg() { return services->entities(); }

  void build(int scale) {
    eng::Node2D* room = tree->root()->make_child<eng::Node2D>("Room");
    PlayerAttr ha;
    ha.set(Attr::hp, 1e12);
    ha.set(Attr::max_hp, 1e12);
    ha.set(Attr::poison_damage, 5);
    hero = bench_support::add_plain_fighter(reg(), *room, {.attr = ha})->entity_id;
    services->challenge().set_player_id(hero);
    services->challenge().battle_status = true;  // the poison strikes
    // Twenty grant rows that take back layer by layer, two copies each.
    for (const auto& [key, row] : services->setting().buff.data) {
      if (grants.size() == 20) break;
      if (text_of(*row, "up_func") == "set_attr" && text_of(*row, "down_func") == "clear_layer_count_attr" &&
          text_of(*row, "buff_type").empty() && int_of(*row, "max_layer") == 5 &&
          attr_from_name(text_of((*row)["up_func_args"], "attrName"))) {
        grants.push_back(key.as_text());
      }
    }
    C_Buff& hb = *reg().get<C_Buff>(hero);
    hb.set_by_cfg(grants, hero);
    hb.set_by_cfg(grants, hero);
    for (int i = 0; i < 100 * scale; ++i) {
      PlayerAttr a;
      a.set(Attr::hp, 1e12);
      a.set(Attr::max_hp, 1e12);
      a.set(Attr::def, 5);
      Fighter* m = bench_support::add_plain_fighter(reg(), *room, {.monster = true, .attr = a});
      BattleUtil::cast_buffs(hero, m->entity_id, kStatuses);
      monsters.push_back(m);
    }
  }

  // One frame's churn: each monster loses one status and gets one cast anew, the hero sells
  // one grant and buys it back.
  void churn() {
    for (size_t i = 0; i < monsters.size(); ++i) {
      const std::vector<std::string>& id = status_lists[(turn + i) % kStatuses.size()];
      const eng::EntityId m = monsters[i]->entity_id;
      reg().get<C_Buff>(m)->del_buff(id.front());
      BattleUtil::cast_buffs(hero, m, id);
    }
    const std::vector<std::string>& g = grant_lists[turn % grants.size()];
    C_Buff& hb = *reg().get<C_Buff>(hero);
    hb.del_buff(g.front());
    hb.set_by_cfg(g, hero);
    ++turn;
  }

  // One timed frame: the churn, then the systems. Kept out of line so that a profile can
  // count a frame's instructions alone, without the set-up.
  [[gnu::noinline]] void frame() {
    churn();
    reg().run_systems(1.0 / 60);
  }
};

void report(benchmark::State& state, std::uint64_t allocs) {
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
  state.SetComplexityN(state.range(0));
}

void BM_BuffFrame(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  const std::uint64_t before = bench_alloc::count();
  for (auto _ : state) w.frame();
  report(state, bench_alloc::count() - before);
}
BENCHMARK(BM_BuffFrame)->Apply(series<1>);

void BM_BuffTickOnly(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  // Without the churn the statuses would run out after 5 s and leave empty stores: their
  // lifetimes are held open, so that every tick visits all five.
  for (Fighter* m : w.monsters) {
    for (const BuffPtr& b : w.reg().get<C_Buff>(m->entity_id)->buff_data_list()) b->alive_time = 0;
  }
  const std::uint64_t before = bench_alloc::count();
  for (auto _ : state) w.reg().run_systems(1.0 / 60);
  report(state, bench_alloc::count() - before);
}
BENCHMARK(BM_BuffTickOnly)->Apply(series<1>);

void BM_GrantAndRemove(benchmark::State& state) {
  World w(1);
  C_Buff& hb = *w.reg().get<C_Buff>(w.hero);
  const std::vector<std::string>& g = w.grant_lists.front();
  const std::uint64_t before = bench_alloc::count();
  for (auto _ : state) {
    hb.set_by_cfg(g, w.hero);
    hb.del_buff(g.front());
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench_alloc::count() - before) / state.iterations());
}
BENCHMARK(BM_GrantAndRemove)->Unit(benchmark::kNanosecond);


// --- a run's hero under 300 hits a frame

// Treasures whose rows only grant, cast, answer or count: what a frame of hits runs without
// spawning shots, coins or followers that would pile up over the iterations.
bool plain_treasure(const Row& treasure, const CfgTable& buffs) {
  static const std::set<std::string> allowed = {
      "", "set_attr", "set_time_attr", "set_attr_collector", "set_suit_attr", "set_round_data",
      "clear_layer_count_attr", "clear_layer_count_attr_collector", "clear_layer_count_attr_suit", "clear_attr",
      "target_buff", "damage_attr_check", "set_attr_layer_count", "set_buff_attr_round", "change_set_attr_start",
      "change_set_attr", "lock_max_attr", "lock_min_attr", "fire_set_attr", "clear_fire_attr", "set_attr_reset",
      "calc_cost_rate", "add_count", "set_room_size", "change_buff_attr_func"};
  for (const std::string& id : texts_of(treasure, "buffs")) {
    const Row* r = buffs.row(id);
    if (!r) return false;
    for (const char* f : {"up_func", "fire_func", "down_func"}) {
      if (!allowed.count(text_of(*r, f))) return false;
    }
  }
  return true;
}

struct HitWorld : test_support::HeroRoom {
  std::vector<kel::TrainingTarget*> monsters;
  std::vector<eng::EntityId> stores;  // every entity whose buffs tick
  std::vector<std::unique_ptr<Hitbox>> boxes;  // one per hand
  std::vector<std::string> treasures;
  int hits = 0;

  explicit HitWorld(int scale) {
    const double side = 4000.0 * std::sqrt(scale);
    open_room({side, side}, 7);
    DataService& data = services->data_service();
    data.wear_item(kel::Arena::kFirstGun);
    data.wear_item(kel::Arena::kSecondGun);
    const CfgTable& table = services->setting().buff;
    // Those with rows first (the hit, crit and counting rows are the work measured), then
    // plain attribute trinkets up to twenty.
    for (bool with_rows : {true, false}) {
      for (const auto& [key, row] : services->setting().treasure.data) {
        if (treasures.size() == 20) break;
        if (int_of(*row, "hide") != 0 || !plain_treasure(*row, table)) continue;
        if (texts_of(*row, "buffs").empty() == with_rows) continue;
        treasures.push_back(key.as_text());
      }
    }
    for (const std::string& t : treasures) data.wear_item(t);
    // The tactical suit, all five pieces.
    C_Equip& equip = *services->entities().get<C_Equip>(player->entity_id);
    for (const char* piece : {"e-100031", "e-100032", "e-100033", "e-100034", "e-100035"}) equip.wear_equip(piece);
    const eng::EntityId hero = player->entity_id;
    stores.push_back(hero);
    for (const char* hand : {"l", "r"}) {
      const eng::EntityId w = player->hand_weapon_entity(hand);
      stores.push_back(w);
      boxes.push_back(std::make_unique<Hitbox>());
      boxes.back()->setup({.fighter_entity_id = hero,
                           .damage_type = "ranged_damage",
                           .weapon_entity_id = w,
                           .damage_event_type = DamageEventType::WEAPON_DAMAGE});
    }
    eng::Rng& rng = eng::global_rng();
    for (int i = 0; i < 100 * scale; ++i) {
      auto t = std::make_unique<kel::TrainingTarget>(kel::TrainingTarget::Stats{"T", "normal", 1e12, 5, 0});
      t->set_position({rng.randf_range(200, side - 200), rng.randf_range(300, side - 300)});
      kel::TrainingTarget* m = room->add_child(std::move(t));
      BattleUtil::cast_buffs(hero, m->entity_id, kStatuses);
      monsters.push_back(m);
      stores.push_back(m->entity_id);
    }
    services->challenge().battle_status = true;
    hits = 300 * scale;
    loop->iteration(1.0 / 60);
    // Statuses held open, so that every tick visits the five.
    for (kel::TrainingTarget* m : monsters) {
      for (const BuffPtr& b : services->entities().get<C_Buff>(m->entity_id)->buff_data_list()) b->alive_time = 0;
    }
  }

  // Where a frame's time goes, summed over the frames: the hits, the ticks.
  double hit_seconds = 0.0;
  double tick_seconds = 0.0;

  void frame() {
    using Clock = std::chrono::steady_clock;
    eng::EntityRegistry& reg = services->entities();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < hits; ++i) {
      kel::TrainingTarget* m = monsters[static_cast<size_t>(i) % monsters.size()];
      BattleFighter f{m->entity_id, m->c_role_attr(), m, m};
      BattleUtil::damage(*boxes[static_cast<size_t>(i) & 1], f, false, false);
    }
    const Clock::time_point hit_end = Clock::now();
    for (eng::EntityId id : stores) {
      eng::Entity* e = reg.find(id);
      C_Buff* store = e ? e->get<C_Buff>() : nullptr;
      if (store) buff_sys_step(*e, *store, 1.0 / 60);
    }
    hit_seconds += std::chrono::duration<double>(hit_end - start).count();
    tick_seconds += std::chrono::duration<double>(Clock::now() - hit_end).count();
  }
  // A timed frame, out of line so that a profile can count the timed frames alone (the
  // first, untimed one makes the readings that the others reuse).
  [[gnu::noinline]] void timed_frame() { frame(); }
};

void BM_HitFrame(benchmark::State& state) {
  HitWorld w(static_cast<int>(state.range(0)));
  const C_Buff& hero_buffs = *w.services->entities().get<C_Buff>(w.player->entity_id);
  state.counters["treasures"] = static_cast<double>(w.treasures.size());
  state.counters["hero_buffs"] = static_cast<double>(hero_buffs.size());
  // A first frame outside the timing: the casts' prototypes and the records' argument
  // readings are made once.
  w.frame();
  w.hit_seconds = w.tick_seconds = 0.0;
  const std::uint64_t before = bench_alloc::count();
  for (auto _ : state) w.timed_frame();
  report(state, bench_alloc::count() - before);
  const double frames = static_cast<double>(state.iterations());
  state.counters["hits_us"] = w.hit_seconds * 1e6 / frames;
  state.counters["ticks_us"] = w.tick_seconds * 1e6 / frames;
  double held = 0;
  for (kel::TrainingTarget* m : w.monsters) held += w.services->entities().get<C_Buff>(m->entity_id)->size();
  state.counters["monster_buffs"] = held / static_cast<double>(w.monsters.size());
}
BENCHMARK(BM_HitFrame)->Apply(series<1>);

}  // namespace

BENCHMARK_MAIN();
