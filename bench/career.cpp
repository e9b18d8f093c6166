// The career file (target: a save and a load each under 5 ms in a Release build): the
// record written atomically (flushed to disk) and read back with its checks, and the
// bookkeeping of one game over (statistics and the unlock rules) without the write. The
// series grows the record: N unlocked items and heroes with N runs' worth of tallies each.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/core/save_game.h"
#include "game/core/setting.h"
#include "game/run/save_util.h"
#include "support/temp_dir.h"

namespace {

kel::LocalStorage filled(int n) {
  kel::LocalStorage r;
  r.uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  for (int i = 0; i < n; ++i) {
    r.item_unlock.push_back("t-" + std::to_string(500000 + i));
    r.character_unlock.push_back(std::to_string(1000 + i));
    r.career_done.push_back(i);
    r.career_character_kill_normal_dic.add(std::to_string(1000 + i), 20000 + i);
    r.career_character_kill_elite_dic.add(std::to_string(1000 + i), 300 + i);
    r.career_character_victory_dic.raise(std::to_string(1000 + i), 1 + i % 5);
  }
  for (const kel::CareerField& f : kel::career_fields()) r.set_number(f.name, 12345.5);
  return r;
}

struct Folder {
  Folder() { ::setenv("KELVARON_USER_DIR", dir.path().c_str(), 1); }
  test_support::TempDir dir;
};

void BM_CareerSave(benchmark::State& state) {
  eng::log::set_console(false);
  Folder folder;
  kel::SaveGame saver;
  const kel::LocalStorage record = filled(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!saver.write_savegame(record)) state.SkipWithError("the write failed");
  }
  state.counters["bytes"] = static_cast<double>(record.to_text().size());
  eng::log::set_console(true);
}
BENCHMARK(BM_CareerSave)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_CareerLoad(benchmark::State& state) {
  eng::log::set_console(false);
  Folder folder;
  kel::SaveGame saver;
  saver.write_savegame(filled(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    std::optional<kel::LocalStorage> r = saver.load_savegame();
    if (!r) state.SkipWithError("the load failed");
    benchmark::DoNotOptimize(r);
  }
  eng::log::set_console(true);
}
BENCHMARK(BM_CareerLoad)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_CareerGameOverBookkeeping(benchmark::State& state) {
  eng::log::set_console(false);
  kel::Setting setting;
  setting.start();
  const kel::LocalStorage start = filled(static_cast<int>(state.range(0)));
  kel::C_RoundData rd;
  rd.set_type_v("passed_stage", 20);
  rd.set_type_v("difficulty", 3);
  rd.set_type_v("chapter", 1);
  rd.set_type_v("kill_normal", 300);
  kel::C_RoleAttr attr;
  attr.attr.set_by_cfg("1002");
  for (auto _ : state) {
    kel::LocalStorage r = start;
    kel::SaveUtil::upgrade_save_data(r, rd, attr);
    kel::SaveUtil::read_cfg_unlock(r, setting, nullptr);
    benchmark::DoNotOptimize(r);
  }
  eng::log::set_console(true);
}
BENCHMARK(BM_CareerGameOverBookkeeping)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
