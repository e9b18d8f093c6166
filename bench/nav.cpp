// Cost of the navigation step: N agents (radius 30 to 50 px, 100 to 200 px/s, the agent's
// default neighbourhood) chasing a point that circles through a 2400 x 2400 room. One
// iteration is one physics step as the monsters will run it: every agent's target moved
// to the point, its path kept up and its next corner asked for, a wanted velocity
// submitted, then the world's step (avoidance and delivery; the owners move). The crowd
// has gathered round the point before timing starts, so neighbours are as dense as a
// chase makes them. Target: well under 0.1 ms at 100 agents, growing linearly.
//   BM_NavChase/N          the open room (straight paths)
//   BM_NavChasePillars/N   the room with four pillars: paths round them are searched
//                          again whenever the point has moved a cell or an agent strays
// Counters: per_agent (time per agent), allocs (heap allocations per step: 0 when warm).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "alloc_count.h"
#include "engine/core/canvas_item.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/nav/nav.h"
#include "support/series.h"

namespace {

using namespace eng;

constexpr double kStep = 1.0 / 60.0;
constexpr double kRoom = 2400.0;

using bench_support::series;

class Chaser : public Node2D {
 public:
  NavigationAgent2D* agent;
  double speed;
  Chaser(Vec2 at, double radius, double speed_) : Node2D("Chaser"), speed(speed_) {
    set_position(at);
    agent = make_child<NavigationAgent2D>();
    agent->set_radius(radius);
    agent->set_max_speed(speed);
    agent->set_avoidance_enabled(true);
    agent->velocity_computed.connect(this, [this](Vec2 v) { translate(v * kStep); });
  }
  void think(Vec2 target) {
    agent->set_target_position(target);
    if (agent->is_navigation_finished()) {
      agent->set_velocity({});
    } else {
      agent->set_velocity((agent->get_next_path_position() - position()).normalized() * speed);
    }
  }
};

struct Chase {
  SceneTree tree;
  Node2D* room = tree.root()->make_child<Node2D>("Room");
  NavigationWorld& nav = NavigationWorld::of(tree);
  std::vector<Chaser*> chasers;
  Rng rng{20240612};
  double angle = 0.0;

  Chase(int n, bool pillars) {
    nav.map().configure({.bounds = {{0, 0}, {kRoom, kRoom}}, .cell_size = 32, .obstacle_margin = 40});
    if (pillars) {
      for (Vec2 c : {Vec2{800, 800}, Vec2{1600, 800}, Vec2{800, 1600}, Vec2{1600, 1600}}) {
        nav.map().add_obstacle(Rect2{c - Vec2{120, 120}, {240, 240}});
      }
    }
    for (int i = 0; i < n; ++i) {
      Vec2 at{rng.randf_range(60, kRoom - 60), rng.randf_range(60, kRoom - 60)};
      auto c = std::make_unique<Chaser>(at, static_cast<double>(rng.randi_range(30, 50)), rng.randf_range(100, 200));
      chasers.push_back(room->add_child(std::move(c)));
    }
  }

  // The point circles the room's centre at about 150 px/s.
  Vec2 point() const { return Vec2{kRoom / 2, kRoom / 2} + Vec2::from_angle(angle) * 700.0; }

  void frame() {
    angle += 150.0 / 700.0 * kStep;
    const Vec2 p = point();
    for (Chaser* c : chasers) c->think(p);
    nav.step(kStep);
  }
  // The timed step, kept out of line (and not a tail call) so that a profile can count it
  // alone: valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Chase::timed_frame*'.
  [[gnu::noinline]] void timed_frame() {
    frame();
    benchmark::ClobberMemory();
  }
};

void run(benchmark::State& state, bool pillars) {
  const int n = static_cast<int>(state.range(0));
  Chase chase(n, pillars);
  for (int i = 0; i < 20 * 60; ++i) chase.frame();  // gather round the point, warm every buffer
  const std::uint64_t allocs_before = bench_alloc::count();
  for (auto _ : state) chase.timed_frame();
  const double allocs = static_cast<double>(bench_alloc::count() - allocs_before) / static_cast<double>(state.iterations());
  state.counters["allocs"] = benchmark::Counter(allocs);
  state.counters["per_agent"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  state.SetComplexityN(n);
}

void BM_NavChase(benchmark::State& state) { run(state, false); }
void BM_NavChasePillars(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_NavChase)->Apply(series<100>);
BENCHMARK(BM_NavChasePillars)->Apply(series<100>);

}  // namespace

BENCHMARK_MAIN();
