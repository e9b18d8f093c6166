// Start-up cost of the configuration registry: reading and checking every table, then
// building the level tables, the item catalogue and the pools (target: under 50 ms in a
// Release build), and the rebuild that every run start and reset does.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "game/core/setting.h"
#include "game/tables/table_loader.h"

namespace {

void BM_SettingConstructAndStart(benchmark::State& state) {
  eng::log::set_console(false);
  for (auto _ : state) {
    // What a start does: read and check every file (a registry made later in the same
    // process reuses this read; the start of the game never does).
    auto read = kel::TableSet::load(kel::data_dir(), kel::game_table_names());
    benchmark::DoNotOptimize(read.ok());
    kel::Setting setting;
    setting.start();
    benchmark::DoNotOptimize(setting.item_cfg.size());
    if (!setting.ok()) state.SkipWithError("the tables have problems");
  }
  eng::log::set_console(true);
}
BENCHMARK(BM_SettingConstructAndStart)->Unit(benchmark::kMillisecond);

void BM_SettingEnterChapter(benchmark::State& state) {
  eng::log::set_console(false);
  kel::Setting setting;
  setting.start();
  for (auto _ : state) {
    setting.enter_chapter(1);
    benchmark::DoNotOptimize(setting.drop_pool.size());
  }
  eng::log::set_console(true);
}
BENCHMARK(BM_SettingEnterChapter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
