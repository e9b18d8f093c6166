// One frame of the engine core under load: 10 000 processing nodes, 1 000 coroutines
// suspended on sleeps and signals, 1 000 pending timeouts (none due).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_count.h"
#include "engine/core/clock.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "game/core/set_timeout.h"

namespace {

class Ticker : public eng::Node {
 public:
  double acc = 0.0;
  void _process(double delta) override { acc += delta; }
  void _physics_process(double delta) override { acc -= delta * 0.5; }
};

struct Waiter : eng::Node {
  eng::Signal<int> poke;
};

eng::Task<> long_sleep(eng::SceneTree* tree) {
  for (;;) co_await eng::tree_sleep(*tree, 1000.0, false);
}

eng::Task<> wait_poke(Waiter* w) {
  for (;;) (void)co_await eng::wait_for(w->poke);
}

template <typename F>
[[gnu::noinline]] void timed_frame(F& frame) {
  frame();
}

void BM_EngineCoreFrame(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  eng::clock().reset();
  eng::SceneTree tree;
  eng::MainLoop loop(tree);
  // A realistic shape: groups of 50 nodes under 200 parents.
  for (int p = 0; p < nodes / 50; ++p) {
    auto* parent = tree.root()->make_child<Ticker>();
    for (int c = 0; c < 49; ++c) parent->make_child<Ticker>();
  }
  auto* owner = tree.root()->make_child<eng::Node>("owner");
  for (int i = 0; i < 500; ++i) owner->start(long_sleep(&tree));
  for (int i = 0; i < 500; ++i) {
    auto* w = owner->make_child<Waiter>();
    owner->start(wait_poke(w));
  }
  kel::SetTimeout timeouts;
  for (int i = 0; i < 1000; ++i) timeouts.set_timeout(1e9 + i, [] {});

  // Out of line so that a profile can count the timed frames alone:
  // valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timed_frame*'.
  auto frame = [&] {
    loop.iteration(1.0 / 60);
    timeouts.tick();
  };
  frame();  // the first frame lists the nodes that process: set-up, not the steady cost
  const uint64_t allocs = bench_alloc::count();
  for (auto _ : state) timed_frame(frame);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_alloc::count() - allocs) / static_cast<double>(state.iterations());
  state.counters["nodes"] = nodes;
}
BENCHMARK(BM_EngineCoreFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
