// Behaviour trees of a crowd: 100 monsters (Arg 2 and 4 double and quadruple them), each
// ticking a 13-node tree on every physics frame, the way a melee monster decides:
//
//   Selector
//     Sequence attack:  InRange, CooldownReady, Strike
//     Sequence chase:   SeesTarget, Inverter(TooClose), StepTowards
//     Sequence wander:  PickPoint, Walk (running for a while)
//
// One iteration is the tree's physics walk with every tick (the leaves read and write the
// blackboard: distances, time stamps, a direction). Target: under 0.03 ms at 1x.
//   BM_BtFrame/1            leaves that keep their blackboard keys as handles
//   BM_BtFrameTextKeys/1    the same leaves looking their keys up by text
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_count.h"
#include "engine/bt/behavior_tree.h"
#include "engine/core/canvas_item.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"

namespace {

using namespace eng;

// How a leaf names its keys: handles made once, or the texts themselves.
struct HandleKeys {
  using Key = BlackboardKey;
  static Key make(const char* text) { return BlackboardKey(text); }
};
struct TextKeys {
  using Key = const char*;
  static Key make(const char* text) { return text; }
};

template <typename K>
struct Keys {
  typename K::Key dist = K::make("target_dist");
  typename K::Key now = K::make("now_ms");
  typename K::Key next_attack = K::make("next_attack_ms");
  typename K::Key dir = K::make("dir");
  typename K::Key goal = K::make("wander_goal");
  typename K::Key walked = K::make("walked");
  typename K::Key strikes = K::make("strikes");
};

class Monster : public Node2D {
 public:
  using Node2D::Node2D;
  Vec2 target;
};

template <typename K>
const Keys<K>& keys() {
  static const Keys<K> k;
  return k;
}

template <typename K>
class InRange final : public ConditionLeaf {
 public:
  InRange() : ConditionLeaf("InRange") {}
  BtStatus tick(Node*, Blackboard& bb) override {
    return bb.get<double>(keys<K>().dist, 1e9) < 60.0 ? BtStatus::SUCCESS : BtStatus::FAILURE;
  }
};

template <typename K>
class CooldownReady final : public ConditionLeaf {
 public:
  CooldownReady() : ConditionLeaf("CooldownReady") {}
  BtStatus tick(Node*, Blackboard& bb) override {
    return bb.get<int64_t>(keys<K>().now, 0) >= bb.get<int64_t>(keys<K>().next_attack, 0) ? BtStatus::SUCCESS
                                                                                             : BtStatus::FAILURE;
  }
};

template <typename K>
class Strike final : public ActionLeaf {
 public:
  Strike() : ActionLeaf("Strike") {}
  BtStatus tick(Node*, Blackboard& bb) override {
    bb.set(keys<K>().next_attack, bb.get<int64_t>(keys<K>().now, 0) + 800);
    if (auto* n = bb.get_ptr<int64_t>(keys<K>().strikes)) ++*n;
    return BtStatus::SUCCESS;
  }
};

template <typename K>
class SeesTarget final : public ConditionLeaf {
 public:
  SeesTarget() : ConditionLeaf("SeesTarget") {}
  BtStatus tick(Node*, Blackboard& bb) override {
    return bb.get<double>(keys<K>().dist, 1e9) < 400.0 ? BtStatus::SUCCESS : BtStatus::FAILURE;
  }
};

template <typename K>
class TooClose final : public ConditionLeaf {
 public:
  TooClose() : ConditionLeaf("TooClose") {}
  BtStatus tick(Node*, Blackboard& bb) override {
    return bb.get<double>(keys<K>().dist, 1e9) < 20.0 ? BtStatus::SUCCESS : BtStatus::FAILURE;
  }
};

template <typename K>
class StepTowards final : public ActionLeaf {
 public:
  StepTowards() : ActionLeaf("StepTowards") {}
  BtStatus tick(Node* actor, Blackboard& bb) override {
    auto* m = static_cast<Monster*>(actor);
    const Vec2 d = m->position().direction_to(m->target);
    bb.set(keys<K>().dir, d);
    m->set_position(m->position() + d * 2.0);
    return BtStatus::SUCCESS;
  }
};

template <typename K>
class PickPoint final : public ActionLeaf {
 public:
  PickPoint() : ActionLeaf("PickPoint") {}
  BtStatus tick(Node* actor, Blackboard& bb) override {
    const Vec2 at = static_cast<Monster*>(actor)->position();
    if (bb.get<int64_t>(keys<K>().walked, 0) == 0) bb.set(keys<K>().goal, at + Vec2{30, -20});
    return BtStatus::SUCCESS;
  }
};

template <typename K>
class Walk final : public ActionLeaf {
 public:
  Walk() : ActionLeaf("Walk") {}
  BtStatus tick(Node* actor, Blackboard& bb) override {
    auto* m = static_cast<Monster*>(actor);
    const int64_t walked = bb.get<int64_t>(keys<K>().walked, 0);
    m->set_position(m->position().lerp(bb.get<Vec2>(keys<K>().goal, m->position()), 0.05));
    if (walked >= 30) {
      bb.set(keys<K>().walked, 0);
      return BtStatus::SUCCESS;
    }
    bb.set(keys<K>().walked, walked + 1);
    return BtStatus::RUNNING;
  }
};

template <typename K>
void build_tree(BehaviorTree* bt) {
  auto* root = bt->make_root<SelectorComposite>();
  auto* attack = root->make_child<SequenceComposite>("Attack");
  attack->make_child<InRange<K>>();
  attack->make_child<CooldownReady<K>>();
  attack->make_child<Strike<K>>();
  auto* chase = root->make_child<SequenceComposite>("Chase");
  chase->make_child<SeesTarget<K>>();
  chase->make_child<InverterDecorator>()->make_child<TooClose<K>>();
  chase->make_child<StepTowards<K>>();
  auto* wander = root->make_child<SequenceComposite>("Wander");
  wander->make_child<PickPoint<K>>();
  wander->make_child<Walk<K>>();
}

// Out of line so that a profile can count the timed frames alone:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timed_frame*'.
template <typename F>
[[gnu::noinline]] void timed_frame(F& frame) {
  frame();
}

template <typename K>
void run(benchmark::State& state) {
  const int monsters = 100 * static_cast<int>(state.range(0));
  SceneTree tree;
  Rng rng(5);
  auto* room = tree.root()->make_child<Node2D>("Room");
  std::vector<std::pair<Monster*, BehaviorTree*>> crowd;
  for (int i = 0; i < monsters; ++i) {
    auto* m = room->make_child<Monster>("m" + std::to_string(i));
    m->set_position({rng.randf_range(0, 1000), rng.randf_range(0, 1000)});
    m->target = {rng.randf_range(0, 1000), rng.randf_range(0, 1000)};
    auto* bt = m->make_child<BehaviorTree>();
    build_tree<K>(bt);
    bt->blackboard().set(keys<K>().strikes, int64_t{0});
    crowd.emplace_back(m, bt);
  }
  int64_t now = 0;
  auto frame = [&] {
    now += 16;
    // What the monster's sensing would write before its tree ticks.
    for (auto& [m, bt] : crowd) {
      Blackboard& bb = bt->blackboard();
      bb.set(keys<K>().now, now);
      bb.set(keys<K>().dist, m->position().distance_to(m->target));
    }
    tree.physics_process(1.0 / 60);
  };
  for (int i = 0; i < 10; ++i) frame();
  const uint64_t allocs = bench_alloc::count();
  for (auto _ : state) timed_frame(frame);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_alloc::count() - allocs) / static_cast<double>(state.iterations());
  state.counters["bt_nodes"] = monsters * 13;
}

void BM_BtFrame(benchmark::State& state) { run<HandleKeys>(state); }
BENCHMARK(BM_BtFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_BtFrameTextKeys(benchmark::State& state) { run<TextKeys>(state); }
BENCHMARK(BM_BtFrameTextKeys)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
