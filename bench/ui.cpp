// Cost of an interface frame at 540 x 960: a screen of 150 labels, a grid of 20 buttons
// and a progress ring (times the argument, 1x / 2x / 4x), measured as the layout pass
// alone, the layout plus recording the draw list, and rasterising the recorded frame with
// the headless backend's software renderer (texts already in its cache). A fourth case
// changes a tenth of the labels' texts every frame, as a HUD's timer and counters do.
// Allocations per frame are counted by replacing the global operator new.
//
// The battle HUD cases: 150 live floating damage texts over the fighters (times the
// argument; one text manager per 150, as a manager makes at most 200 labels), the touch
// stick held off-centre and the stage timer running, with the rest of the battle HUD (the
// action button, the hidden boss panel and banner, the screen effects) at 540 x 960: the
// layout pass alone, layout plus recording the draw list, and rasterising the frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "engine/core/scene_tree.h"
#include "engine/render/headless_backend.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/tree_drawer.h"
#include "engine/ui/ui_layer.h"
#include "engine/ui/widgets.h"
#include "engine/core/main_loop.h"
#include "engine/core/rng.h"
#include "engine/core/timer.h"
#include "engine/input/input.h"
#include "game/ui/battle_hud.h"
#include "game/ui/level_time_label.h"
#include "game/ui/virtual_joystick.h"
#include "game/view/damage_text.h"

namespace {

const char* const kTexts[] = {"金币 x 25", "攻击力 +12%", "Lv 7", "暴击率 5%", "HP 320/400", "移速 +8",
                              "经验 1200", "护甲 14", "Wave 3", "冷却 -10%"};

struct Screen {
  eng::SceneTree tree;
  eng::UiLayer* layer = nullptr;
  std::vector<eng::Label*> labels;
  std::vector<eng::Button*> buttons;
  eng::ProgressRing* ring = nullptr;

  explicit Screen(int scale) {
    layer = tree.root()->make_child<eng::UiLayer>("Hud");
    auto* root = layer->make_child<eng::MarginContainer>("Root", 24.0);
    root->set_rect({{0, 0}, {1080, 1920}});
    auto* column = root->make_child<eng::VBoxContainer>("Column");
    auto* rows = column->make_child<eng::HBoxContainer>("Labels");
    int columns = 3 * scale;
    std::vector<eng::VBoxContainer*> cols;
    for (int c = 0; c < columns; ++c) cols.push_back(rows->make_child<eng::VBoxContainer>("C" + std::to_string(c)));
    for (int i = 0; i < 150 * scale; ++i) {
      auto* l = cols[static_cast<size_t>(i % columns)]->make_child<eng::Label>("L" + std::to_string(i), kTexts[i % 10]);
      l->font_size = 22;
      labels.push_back(l);
    }
    auto* grid = column->make_child<eng::GridContainer>("Buttons", 5);
    for (int i = 0; i < 20 * scale; ++i) {
      buttons.push_back(grid->make_child<eng::Button>("B" + std::to_string(i), "选择 " + std::to_string(i)));
    }
    buttons[3]->set_disabled(true);
    buttons[0]->grab_focus();
    ring = column->make_child<eng::ProgressRing>("Ring");
    ring->set_custom_minimum_size({160, 160});
    ring->set_value(0.6);
    // Settle the sizes the way the first frames would.
    for (int i = 0; i < 3; ++i) eng::lay_out_controls(layer);
  }
};

void count_allocs(benchmark::State& state, uint64_t before) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(bench_alloc::count() - before) / double(state.iterations()));
  state.counters["labels"] = 150.0 * double(state.range(0));
}

void BM_UiLayout(benchmark::State& state) {
  Screen s(int(state.range(0)));
  uint64_t before = bench_alloc::count();
  for (auto _ : state) eng::lay_out_controls(s.layer);
  count_allocs(state, before);
}
BENCHMARK(BM_UiLayout)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutAndRecord(benchmark::State& state) {
  Screen s(int(state.range(0)));
  eng::Canvas canvas;
  eng::TreeDrawer drawer;
  canvas.clear();
  drawer.draw(s.tree, canvas);  // grows the buffers once
  uint64_t before = bench_alloc::count();
  for (auto _ : state) {
    eng::lay_out_controls(s.layer);
    canvas.clear();
    drawer.draw(s.tree, canvas);
    benchmark::DoNotOptimize(canvas.commands().data());
  }
  count_allocs(state, before);
  state.counters["commands"] = double(canvas.size());
}
BENCHMARK(BM_UiLayoutAndRecord)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutWithChangingTexts(benchmark::State& state) {
  Screen s(int(state.range(0)));
  uint64_t frame = 0;
  uint64_t before = bench_alloc::count();
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < s.labels.size(); i += 10) s.labels[i]->set_text(kTexts[(i + frame) % 10]);
    eng::lay_out_controls(s.layer);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_UiLayoutWithChangingTexts)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// Rasterises the recorded frame of a tree over and over with the software renderer, after
// one frame that puts the texts into the cache.
void raster_frames(benchmark::State& state, eng::SceneTree& tree) {
  eng::HeadlessBackend::Options o;
  o.raster_every_frame = true;
  eng::HeadlessBackend backend(o);
  eng::Canvas canvas;
  eng::TreeDrawer drawer;
  drawer.draw(tree, canvas);
  auto frame = [&] {
    backend.begin_frame(eng::Color::hex(0x202020));
    backend.draw(canvas);
    backend.end_frame();
  };
  frame();
  for (auto _ : state) frame();
  state.counters["text_renders"] = double(backend.text_cache_stats().renders);
  state.counters["commands"] = double(canvas.size());
}

void BM_UiRasterFrame(benchmark::State& state) {
  Screen s(int(state.range(0)));
  eng::lay_out_controls(s.layer);
  raster_frames(state, s.tree);
}
BENCHMARK(BM_UiRasterFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// A battle frame's HUD: the world's texts and the HUD layer, settled.
struct BattleHudFrame {
  eng::Input input;  // outlives the tree: the stick lets go of its actions as it leaves
  eng::SceneTree tree;
  eng::MainLoop loop{tree};
  eng::Node2D* world = nullptr;
  kel::BattleHud* hud = nullptr;
  std::vector<kel::EffectManager*> managers;
  size_t live = 0;

  explicit BattleHudFrame(int scale) {
    eng::global_rng().set_seed(9);
    for (const char* a : {"move_left", "move_right", "move_up", "move_down"}) input.map().add_action(a);
    world = tree.root()->make_child<eng::Node2D>("World");
    std::vector<eng::Node2D*> fighters;
    for (int i = 0; i < 30; ++i) {
      auto* f = world->make_child<eng::Node2D>("Fighter" + std::to_string(i));
      f->set_position({60.0 + (i % 6) * 180.0, 300.0 + (i / 6) * 260.0});
      fighters.push_back(f);
    }
    for (int m = 0; m < scale; ++m) {
      auto* manager = world->make_child<kel::EffectManager>("EffectManager" + std::to_string(m));
      for (int i = 0; i < 150; ++i) {
        // Long texts, so that every one still plays while the frame is measured.
        manager->display_text(std::to_string(eng::global_rng().randi_range(1, 999)),
                              fighters[static_cast<size_t>(i) % fighters.size()],
                              i % 7 == 0 ? eng::Color::hex(0xFFFF00) : eng::colors::white, 2.0);
      }
      managers.push_back(manager);
    }
    hud = tree.root()->make_child<kel::BattleHud>();
    auto* timer = tree.root()->make_child<eng::Timer>("Timeup");
    timer->set_one_shot(true);
    hud->level_time()->set_timer(timer);
    hud->joystick()->set_input(&input);
    timer->start(95.0);
    // Every text started (five a frame), the stick held up and to the right.
    for (int f = 0; f < 32; ++f) loop.iteration(1.0 / 60);
    tree.input(eng::InputEvent::make_touch(0, true, {300, 1500}));
    tree.input(eng::InputEvent::make_drag(0, {350, 1450}, {}));
    loop.iteration(1.0 / 60);
    collect(tree.root());
  }
  void collect(eng::Node* n) {
    for (auto& c : n->children()) {
      if (auto* l = dynamic_cast<kel::DamageLabel*>(c.get()); l && l->playing()) ++live;
      collect(c.get());
    }
  }
  void layout() {
    eng::lay_out_controls(world);
    eng::lay_out_controls(hud);
  }
};

void hud_counters(benchmark::State& state, const BattleHudFrame& f, uint64_t before) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(bench_alloc::count() - before) / double(state.iterations()));
  state.counters["live_texts"] = double(f.live);
}

void BM_BattleHudLayout(benchmark::State& state) {
  BattleHudFrame f(int(state.range(0)));
  uint64_t before = bench_alloc::count();
  for (auto _ : state) f.layout();
  hud_counters(state, f, before);
}
BENCHMARK(BM_BattleHudLayout)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_BattleHudLayoutAndRecord(benchmark::State& state) {
  BattleHudFrame f(int(state.range(0)));
  eng::Canvas canvas;
  eng::TreeDrawer drawer;
  drawer.draw(f.tree, canvas);  // grows the buffers once
  uint64_t before = bench_alloc::count();
  for (auto _ : state) {
    f.layout();
    canvas.clear();
    drawer.draw(f.tree, canvas);
    benchmark::DoNotOptimize(canvas.commands().data());
  }
  hud_counters(state, f, before);
  state.counters["commands"] = double(canvas.size());
}
BENCHMARK(BM_BattleHudLayoutAndRecord)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_BattleHudRasterFrame(benchmark::State& state) {
  BattleHudFrame f(int(state.range(0)));
  f.layout();
  raster_frames(state, f.tree);
  state.counters["live_texts"] = double(f.live);
}
BENCHMARK(BM_BattleHudRasterFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
