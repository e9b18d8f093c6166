/*
 * Drives a BehaviorTree through real main loop frames and through direct tick() calls, checking
 * when it ticks, with which actor and delta, and what happens when its root is swapped or
 * interrupted. Scripted leaves append to a shared log, and most tests compare that log as one
 * string. In it +B is entering, B=R a tick with its answer, -B finishing and !B being interrupted.
 */
#include "engine/bt/behavior_tree.h"

#include <gtest/gtest.h>

#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "script_leaf.h"

using namespace eng;
using namespace bt_test;

namespace {

constexpr double kFrame = 1.0 / 60;

// A boss in a scene with its tree: root sequence [A: success, B: running for ever].
struct TreeFixture : ::testing::Test {
  // The loop is constructed from the tree, so the tree must be declared first. The raw pointers
  // below own nothing; the nodes belong to their parents.
  SceneTree tree;
  MainLoop loop{tree};
  Log log;
  Node* boss = nullptr;
  BehaviorTree* bt = nullptr;
  ScriptLeaf* a = nullptr;
  ScriptLeaf* b = nullptr;

  void SetUp() override {
    boss = tree.root()->make_child<Node>("Boss");
    bt = boss->make_child<BehaviorTree>();
    auto* seq = bt->make_root<SequenceComposite>();
    a = seq->make_child<ScriptLeaf>("A", "S", &log);
    b = seq->make_child<ScriptLeaf>("B", "R", &log);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) loop.iteration(kFrame);
  }
};

TEST_F(TreeFixture, TicksEveryPhysicsFrameWithItsParentAsActor) {
  frames(3);
  EXPECT_EQ(bt->tick_count(), 3u);
  EXPECT_EQ(bt->status(), BtStatus::RUNNING);
  EXPECT_EQ(b->last_actor, boss);
  EXPECT_DOUBLE_EQ(bt->tick_delta(), kFrame);
  // A is entered once only: while B answers running, the sequence goes straight back to it.
  EXPECT_EQ(joined(log), "+A A=S -A +B B=R B=R B=R");
}

TEST_F(TreeFixture, DisabledTreeDoesNotTickAndResumesItsLeafWhenOnAgain) {
  frames(1);
  bt->set_enabled(false);
  frames(5);
  // A direct call is refused too while disabled, and it leaves the count at 1.
  EXPECT_EQ(bt->tick(), std::nullopt);
  EXPECT_EQ(bt->tick_count(), 1u);
  EXPECT_EQ(joined(log), "+A A=S -A +B B=R");
  bt->set_enabled(true);
  frames(1);
  EXPECT_EQ(joined(log), "+A A=S -A +B B=R B=R");  // neither restarted nor interrupted
}

TEST_F(TreeFixture, TickIntervalCountsFrameTime) {
  bt->set_tick_interval(0.2);
  frames(30);  // 0.5 s: ticks on frames 1, 13 and 25
  EXPECT_EQ(bt->tick_count(), 3u);
  // With an interval set, the delta is the interval, not the length of the frame that happened to
  // tick.
  EXPECT_DOUBLE_EQ(bt->tick_delta(), 0.2);

  bt->set_tick_mode(BtTickMode::Process);
  bt->set_tick_interval(0);
  loop.iteration(3 * kFrame);  // three physics steps, one process step
  EXPECT_EQ(bt->tick_count(), 4u);
}

TEST_F(TreeFixture, SwappingTheRootInterruptsTheRunningLeafAndFreesTheOldTree) {
  frames(1);
  // The reference turns invalid when its node is destroyed, which shows that set_root freed the
  // old tree.
  NodeRef<Node> old_root = bt->root();
  auto fresh = std::make_unique<SelectorComposite>();
  fresh->make_child<ScriptLeaf>("C", "S", &log);
  bt->set_root(std::move(fresh));
  EXPECT_FALSE(old_root.valid());
  frames(1);
  EXPECT_EQ(joined(log), "+A A=S -A +B B=R !B +C C=S -C");
}

TEST_F(TreeFixture, SwapAndInterruptAskedByALeafWaitForTheEndOfTheTick) {
  NodeRef<Node> old_root = bt->root();
  // old_root is captured by value, so the check inside the leaf has its own reference. The swap is
  // requested while B is on the call stack, so freeing the old root at once would destroy the leaf
  // being run.
  b->on_tick = [this, old_root](size_t) {
    auto fresh = std::make_unique<SequenceComposite>();
    fresh->make_child<ScriptLeaf>("C", "R", &log);
    bt->set_root(std::move(fresh));
    EXPECT_TRUE(old_root.valid());  // the old tree is still being ticked
  };
  frames(1);
  EXPECT_FALSE(old_root.valid());
  frames(1);
  EXPECT_EQ(joined(log), "+A A=S -A +B B=R !B +C C=R");

  log.clear();
  auto* c = static_cast<ScriptLeaf*>(bt->root()->child(0));
  // C is still running from the frame before, hence no +C in the log. Its answer is recorded first
  // and the interrupt follows.
  c->on_tick = [this](size_t) { bt->interrupt(); };
  frames(1);
  EXPECT_EQ(joined(log), "C=R !C");
}

TEST_F(TreeFixture, InterruptFromOutsideStartsTheNextTickFromTheTop) {
  frames(1);
  bt->interrupt();
  // No tick is in progress here, so the interrupt takes effect before the call returns.
  EXPECT_FALSE(b->is_running());
  frames(1);
  EXPECT_EQ(joined(log), "+A A=S -A +B B=R !B +A A=S -A +B B=R");
}

TEST_F(TreeFixture, ChosenActorAndBlackboard) {
  Node* other = tree.root()->make_child<Node>("Other");
  bt->set_actor(other);
  auto shared = std::make_shared<Blackboard>();
  shared->set("rage", true);
  bt->set_blackboard(shared);
  bool saw_rage = false;
  b->on_tick = [&](size_t) { saw_rage = bt->blackboard().get<bool>("rage"); };
  EXPECT_EQ(bt->tick(), BtStatus::RUNNING);
  EXPECT_EQ(b->last_actor, other);
  EXPECT_TRUE(saw_rage);
  // A tick called by hand has no frame time behind it, so its delta is zero.
  EXPECT_DOUBLE_EQ(bt->tick_delta(), 0.0);

  // remove_child hands over ownership, and reset() then destroys the actor. The tree does not fall
  // back to its parent.
  tree.root()->remove_child(other).reset();
  EXPECT_EQ(bt->tick(), std::nullopt);  // its actor is gone
  EXPECT_EQ(b->behavior_tree(), bt);
}

TEST(BehaviorTree, WithoutARootNothingTicks) {
  BehaviorTree bt;
  EXPECT_EQ(bt.tick(), std::nullopt);
  EXPECT_EQ(bt.root(), nullptr);
  EXPECT_EQ(bt.status(), std::nullopt);
}

}  // namespace
