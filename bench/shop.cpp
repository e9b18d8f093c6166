// The draws between stages: a shop refill (three offers drawn from the stage's pools with
// the hero's luck, each lowering its item's weight, then priced) and a level-up draw (four
// choices on four different attributes from a copy of the choice pool). Both run once per
// settlement and by every refresh; each must stay well under a frame.
//   BM_ShopRefill          the run data's refill of the three offers, rows copied, prices drawn
//   BM_ShopDraw/N          N offer ids drawn in one call (3, 6, 12), for the growth per offer
//   BM_LevelUpChoices      the run data's four level-up cards
//   BM_LevelUpDraw/N       N sets of four choice ids (1, 2, 4)
#include <benchmark/benchmark.h>

#include "engine/core/rng.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/core/services.h"
#include "game/run/level_up.h"
#include "game/run/shop_util.h"
#include "support/arena_fight.h"

namespace {

using namespace kel;

struct World : test_support::HeroRoom {
  World() {
    open_room({2000, 2000}, 17);
    C_RoundData* rd = services->entities().get<C_RoundData>(player->entity_id);
    rd->set_type_v("passed_stage", 8);
    services->entities().get<C_RoleAttr>(player->entity_id)->attr.set(Attr::lucky, 20);
    services->data_service().level = 12;
  }
};

void BM_ShopRefill(benchmark::State& state) {
  World w;
  DataService& data = w.services->data_service();
  for (auto _ : state) benchmark::DoNotOptimize(data.gen_shop_list().size());
}
BENCHMARK(BM_ShopRefill)->Unit(benchmark::kMicrosecond);

void BM_ShopDraw(benchmark::State& state) {
  World w;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ShopUtil::shop_list(8, w.player->entity_id, count, {}).size());
}
BENCHMARK(BM_ShopDraw)->Arg(3)->Arg(6)->Arg(12)->Unit(benchmark::kMicrosecond);

void BM_LevelUpChoices(benchmark::State& state) {
  World w;
  DataService& data = w.services->data_service();
  for (auto _ : state) benchmark::DoNotOptimize(data.gen_upgrade_list().size());
}
BENCHMARK(BM_LevelUpChoices)->Unit(benchmark::kMicrosecond);

void BM_LevelUpDraw(benchmark::State& state) {
  World w;
  const int sets = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < sets; ++i) benchmark::DoNotOptimize(lv_up_list(12, w.player->entity_id, 4).size());
  }
}
BENCHMARK(BM_LevelUpDraw)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
