// The main menu and the run set-up wizard from start-up (target: under 100 ms each on this
// machine): a headless runtime made and started (SDL, the services, every configuration
// table, the first scene) until the menu has had its first frame, with a saved consent so the
// menu itself is what shows; then the same with start game pressed, until the wizard has had
// its first frame. The reopening benchmarks build each screen again in a started game, as a
// return from a run does; the last switches the bestiary's tabs back and forth. Wall time
// above CPU time is the durable file writes (the career at a first start, the check point
// that start game clears), which vary with the disk's load.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/log.h"
#include "game/app/runtime.h"
#include "game/core/privacy_consent.h"
#include "game/ui/screens/main_menu.h"
#include "game/ui/screens/pokedex.h"
#include "game/ui/wizard/character_selection.h"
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

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Where a start-up goes, averaged over the iterations: the runtime's start (SDL, services,
// tables, first scene), its first frame, and (when asked) the way into the wizard. The
// teardown is left out of the timing: it is no part of opening a screen.
struct StartUpParts {
  double init = 0, first_frame = 0, wizard = 0, wizard_frames = 0;
  // A started runtime after its first frame (the menu up), timed part by part.
  std::unique_ptr<kel::Runtime> start(benchmark::State& state) {
    Clock::time_point t = Clock::now();
    auto rt = std::make_unique<kel::Runtime>(headless());
    if (!rt->init()) state.SkipWithError("the game did not start");
    init += ms_since(t);
    t = Clock::now();
    if (!rt->frame()) state.SkipWithError("the game did not start");
    first_frame += ms_since(t);
    return rt;
  }
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["init_ms"] = init / n;
    state.counters["first_frame_ms"] = first_frame / n;
    if (wizard > 0) {
      state.counters["to_wizard_ms"] = wizard / n;
      state.counters["to_wizard_frames"] = wizard_frames / n;
    }
  }
};

void BM_MenuFromStartUp(benchmark::State& state) {
  Folder folder;
  eng::log::set_console(false);
  StartUpParts parts;
  for (auto _ : state) {
    std::unique_ptr<kel::Runtime> rt = parts.start(state);
    benchmark::DoNotOptimize(rt->tree().current_scene());
    state.PauseTiming();
    rt.reset();
    state.ResumeTiming();
  }
  parts.report(state);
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

// Frames until the wizard is the scene and has drawn once (the scene change loads it over
// a few frames behind the loading overlay, as in play).
int run_until_wizard(kel::Runtime& rt) {
  for (int f = 1; f <= 60; ++f) {
    if (!rt.frame()) return 0;
    if (dynamic_cast<kel::CharacterSelection*>(rt.tree().current_scene())) return rt.frame() ? f + 1 : 0;
  }
  return 0;
}

void BM_WizardFromStartUp(benchmark::State& state) {
  Folder folder;
  eng::log::set_console(false);
  StartUpParts parts;
  for (auto _ : state) {
    std::unique_ptr<kel::Runtime> rt = parts.start(state);
    const Clock::time_point t = Clock::now();
    auto* menu = dynamic_cast<kel::MainMenu*>(rt->tree().current_scene());
    if (!menu) state.SkipWithError("the menu did not open");
    menu->on_menu_item_pressed("start_game");
    const int frames = run_until_wizard(*rt);
    if (frames == 0) state.SkipWithError("the wizard did not open");
    parts.wizard_frames += frames;
    parts.wizard += ms_since(t);
    state.PauseTiming();
    rt.reset();
    state.ResumeTiming();
  }
  parts.report(state);
  eng::log::set_console(true);
}
BENCHMARK(BM_WizardFromStartUp)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WizardReopened(benchmark::State& state) {
  Folder folder;
  eng::log::set_console(false);
  kel::Runtime rt(headless());
  if (!rt.init()) state.SkipWithError("the game did not start");
  for (auto _ : state) {
    rt.tree().set_current_scene(std::make_unique<kel::CharacterSelection>());
    rt.frame();
  }
  eng::log::set_console(true);
}
BENCHMARK(BM_WizardReopened)->Unit(benchmark::kMillisecond);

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
