// The main menu from start-up (target: under 100 ms on this machine): a headless runtime
// made and started (SDL, the services, every configuration table, the first scene) until the
// menu has had its first frame, with a saved consent so the menu itself is what shows. The
// second benchmark opens the menu again in a started game, as a return from a run does; the
// third switches the bestiary's tabs back and forth.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/log.h"
#include "game/app/runtime.h"
#include "game/core/privacy_consent.h"
#include "game/ui/screens/main_menu.h"
#include "game/ui/screens/pokedex.h"
#include "support/temp_dir.h"

namespace {

struct Folder {
  Folder() {
    ::setenv("KELVARON_USER_DIR", dir.path().c_str(), 1);
    ::setenv("KELVARON_OVERRIDE_DIR", dir.path().c_str(), 1);
    const std::string consent = kel::PrivacyConsent::path();
    std::filesystem::create_directories(std::filesystem::path(consent).parent_path());
    std::ofstream(consent) << "[Privacy]\nis_agree=true\n";
  }
  test_support::TempDir dir;
};

kel::RuntimeOptions headless() {
  kel::RuntimeOptions opt;
  opt.headless = true;
  opt.fixed_delta = 1.0 / 60;
  opt.has_seed = true;
  opt.seed = 1;
  return opt;
}

void BM_MenuFromStartUp(benchmark::State& state) {
  Folder folder;
  eng::log::set_console(false);
  for (auto _ : state) {
    kel::Runtime rt(headless());
    if (!rt.init() || !rt.frame()) state.SkipWithError("the game did not start");
    benchmark::DoNotOptimize(rt.tree().current_scene());
  }
  eng::log::set_console(true);
}
BENCHMARK(BM_MenuFromStartUp)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MenuReopened(benchmark::State& state) {
  Folder folder;
  eng::log::set_console(false);
  kel::Runtime rt(headless());
  if (!rt.init()) state.SkipWithError("the game did not start");
  for (auto _ : state) {
    rt.tree().set_current_scene(std::make_unique<kel::MainMenu>());
    rt.frame();
  }
  eng::log::set_console(true);
}
BENCHMARK(BM_MenuReopened)->Unit(benchmark::kMillisecond);

// The bestiary's tabs rebuilt: the 46 monster tiles, then the 23 prop tiles, each with a frame.
void BM_BestiaryTabs(benchmark::State& state) {
  Folder folder;
  eng::log::set_console(false);
  kel::Runtime rt(headless());
  if (!rt.init()) state.SkipWithError("the game did not start");
  auto menu = std::make_unique<kel::MainMenu>();
  kel::Pokedex* dex = menu->pokedex();
  rt.tree().set_current_scene(std::move(menu));
  rt.frame();
  dex->show_panel();
  for (auto _ : state) {
    dex->show_category(kel::PokedexCategory::MONSTER);
    rt.frame();
    dex->show_category(kel::PokedexCategory::PROPS);
    rt.frame();
  }
  eng::log::set_console(true);
}
BENCHMARK(BM_BestiaryTabs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
