// The buff work of a frame in a crowded stage: the hero holding 20 stacked attribute grants
// (rows that grant on add and take back layer by layer), 100 monsters carrying five timed
// statuses each (rage, slow, a timed stack and the base poison), and on every frame one
// status cast on and one taken off each monster and one of the hero's grants sold and
// bought back. 1x/2x/4x the monsters.
//   BM_BuffFrame        the combat systems of one fixed step plus that churn
//   BM_BuffTickOnly     the same world without the churn (the statuses held open): the
//                       ticking alone
//   BM_GrantAndRemove   one grant added to and taken off the hero, alone
// The allocs_per_frame counter counts heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "engine/core/log.h"
#include "engine/ecs/entity_registry.h"
#include "game/combat/battle_util.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/row_access.h"
#include "support/game_world.h"

namespace {

using namespace kel;
using Json = nlohmann::ordered_json;

double fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

class Fighter : public FighterBase {
 public:
  Fighter(std::string name, bool monster) : FighterBase(std::move(name)), monster_(monster) {}
  C_Buff* c_buff() const override { return monster_ ? combat::find<C_Buff>(entity_id) : nullptr; }

 private:
  bool monster_;
};

// The monsters' statuses: two rages, the oil slow, a timed stack and the base poison.
const std::vector<std::string> kStatuses = {"b-m-100010", "b-m-100011", "b-map-100001", "b-t-1000301", "b_poison"};

struct World : test_support::GameWorld {
  std::vector<Fighter*> monsters;
  std::vector<std::string> grants;  // the hero's 20 rows
  eng::EntityId hero = eng::kNoEntity;
  size_t turn = 0;

  explicit World(int scale) {
    eng::log::set_console(false);
    open();
    services->start();
    loop->iteration(1.0 / 60);
    build(scale);
  }
  ~World() {
    close();
    eng::log::set_console(true);
  }
  eng::EntityRegistry& reg() { return services->entities(); }

  Fighter* fighter(eng::Node* room, bool monster, PlayerAttr attr) {
    auto node = std::make_unique<Fighter>(monster ? "Monster" : "Player", monster);
    node->add_to_group(monster ? "ENEMY" : "PLAYER");
    Fighter* n = room->add_child(std::move(node));
    auto ra = std::make_unique<C_RoleAttr>(attr);
    ra->role_type = monster ? "normal" : "player";
    if (monster) {
      n->entity_id = reg().create(std::move(ra), std::make_unique<C_Buff>());
    } else {
      n->entity_id = reg().create(std::move(ra), std::make_unique<C_RoundData>(), std::make_unique<C_Buff>());
    }
    reg().bind_node(n->entity_id, n);
    return n;
  }

  void build(int scale) {
    eng::Node2D* room = tree->root()->make_child<eng::Node2D>("Room");
    PlayerAttr ha;
    ha.set(Attr::hp, 1e12);
    ha.set(Attr::max_hp, 1e12);
    ha.set(Attr::poison_damage, 5);
    hero = fighter(room, false, ha)->entity_id;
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
      Fighter* m = fighter(room, true, a);
      BattleUtil::cast_buffs(hero, m->entity_id, kStatuses);
      monsters.push_back(m);
    }
  }

  // One frame's churn: each monster loses one status and gets one cast anew, the hero sells
  // one grant and buys it back.
  void churn() {
    for (size_t i = 0; i < monsters.size(); ++i) {
      const std::string& id = kStatuses[(turn + i) % kStatuses.size()];
      const eng::EntityId m = monsters[i]->entity_id;
      reg().get<C_Buff>(m)->del_buff(id);
      BattleUtil::cast_buffs(hero, m, {id});
    }
    const std::string& g = grants[turn % grants.size()];
    C_Buff& hb = *reg().get<C_Buff>(hero);
    hb.del_buff(g);
    hb.set_by_cfg({g}, hero);
    ++turn;
  }
};

void report(benchmark::State& state, std::uint64_t allocs) {
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
  state.SetComplexityN(state.range(0));
}

// The 1x/2x/4x series in microseconds, with the fastest repetition.
void series(benchmark::internal::Benchmark* b) {
  b->Arg(1)
      ->Arg(2)
      ->Arg(4)
      ->Unit(benchmark::kMicrosecond)
      ->ComputeStatistics("min", fastest)
      ->Complexity(benchmark::oN);
}

void BM_BuffFrame(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  const std::uint64_t before = bench_alloc::count();
  for (auto _ : state) {
    w.churn();
    w.reg().run_systems(1.0 / 60);
  }
  report(state, bench_alloc::count() - before);
}
BENCHMARK(BM_BuffFrame)->Apply(series);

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
BENCHMARK(BM_BuffTickOnly)->Apply(series);

void BM_GrantAndRemove(benchmark::State& state) {
  World w(1);
  C_Buff& hb = *w.reg().get<C_Buff>(w.hero);
  const std::string& g = w.grants.front();
  const std::uint64_t before = bench_alloc::count();
  for (auto _ : state) {
    hb.set_by_cfg({g}, w.hero);
    hb.del_buff(g);
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench_alloc::count() - before) / state.iterations());
}
BENCHMARK(BM_GrantAndRemove)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
