/*
 * Runs coroutines owned by nodes and checks when they resume, with what value, and what becomes of
 * them when a node is freed. A task is handed to a node with start(), suspends on a signal, a
 * sleep or the next frame, and is resumed by an emission or by the main loop. Results go into
 * vectors that belong to the test, so they can be read after the owner is gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60;

struct Emitter : Node {
  using Node::Node;
  Signal<int> fired;
};

Task<> wait_signal(Emitter* e, std::vector<int>* log) {
  int v = co_await wait_for(e->fired);
  log->push_back(v);
}

// Records the frame number at which the sleep ended, so tests compare whole frames, not times.
Task<> sleeper(SceneTree* tree, double seconds, bool always, std::vector<uint64_t>* frames) {
  co_await tree_sleep(*tree, seconds, always);
  frames->push_back(tree->process_frames());
}

Task<int> add_later(SceneTree* tree, int a, int b) {
  co_await tree_next_frame(*tree);
  co_return a + b;
}

// Suspended inside another task, so freeing the owner has to destroy both.
Task<> outer(SceneTree* tree, std::vector<int>* log) {
  int s = co_await add_later(tree, 2, 3);
  log->push_back(s);
}

TEST(Task, AwaitsASignalAndResumesWithItsValue) {
  SceneTree tree;
  auto* owner = tree.root()->make_child<Node>("owner");
  auto* e = tree.root()->make_child<Emitter>("e");
  std::vector<int> log;
  owner->start(wait_signal(e, &log));
  EXPECT_EQ(owner->running_tasks(), 1);
  // No frame has run: start() already took the task as far as its wait, and emit() resumes it on
  // the spot.
  e->fired.emit(42);
  EXPECT_EQ(log, std::vector<int>{42});
  EXPECT_EQ(owner->running_tasks(), 0);  // a finished task is gone from its owner
}

TEST(Task, AwaitingASignalOfAFreedNodeNeverResumes) {
  SceneTree tree;
  MainLoop loop(tree);
  auto* owner = tree.root()->make_child<Node>("owner");
  auto* e = tree.root()->make_child<Emitter>("e");
  std::vector<int> log;
  owner->start(wait_signal(e, &log));
  e->queue_free();
  for (int i = 0; i < 5; ++i) loop.iteration(kFrame);
  EXPECT_TRUE(log.empty());
  // Still counted: a wait that can no longer end stays with its owner until the owner is freed.
  EXPECT_EQ(owner->running_tasks(), 1);
  owner->queue_free();  // its suspended task is destroyed with it, cleanly
  loop.iteration(kFrame);
  EXPECT_TRUE(log.empty());
}

TEST(Task, FreeingTheOwnerCancelsSuspendedTasksAndSubTasks) {
  SceneTree tree;
  MainLoop loop(tree);
  auto* owner = tree.root()->make_child<Node>("owner");
  std::vector<int> log;
  owner->start(outer(&tree, &log));
  owner->queue_free();
  loop.iteration(kFrame);  // frees the owner at the end of this frame
  // Enough frames for the sub-task to have finished, had it survived.
  for (int i = 0; i < 3; ++i) loop.iteration(kFrame);
  EXPECT_TRUE(log.empty());
}

TEST(Task, SubTaskReturnsItsValue) {
  SceneTree tree;
  MainLoop loop(tree);
  auto* owner = tree.root()->make_child<Node>("owner");
  std::vector<int> log;
  owner->start(outer(&tree, &log));
  loop.iteration(kFrame);
  EXPECT_EQ(log, std::vector<int>{5});
}

TEST(Task, SleepCountsWholeFramesAndNextFrameIsTheNextOne) {
  SceneTree tree;
  MainLoop loop(tree);
  auto* owner = tree.root()->make_child<Node>("owner");
  std::vector<uint64_t> frames;
  owner->start(sleeper(&tree, 1.5, true, &frames));
  owner->start(sleeper(&tree, 0.0, true, &frames));
  // The zero-length sleep, though started second, ends first, on frame 1.
  for (int i = 0; i < 100; ++i) loop.iteration(kFrame);
  // 1.5 s at 60 fps is exactly 90 frames, not one late.
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 90}));
}

TEST(Task, SleepThatCountsWhilePausedAndOneThatDoesNot) {
  SceneTree tree;
  MainLoop loop(tree);
  auto* owner = tree.root()->make_child<Node>("owner");
  // Both tasks share this owner, so only the sleep's own flag makes them differ.
  owner->set_process_mode(ProcessMode::Always);
  std::vector<uint64_t> always, pausable;
  owner->start(sleeper(&tree, 0.5, true, &always));
  owner->start(sleeper(&tree, 0.5, false, &pausable));
  tree.set_paused(true);
  for (int i = 0; i < 60; ++i) loop.iteration(kFrame);
  EXPECT_EQ(always, std::vector<uint64_t>{30});
  EXPECT_TRUE(pausable.empty());
  tree.set_paused(false);
  for (int i = 0; i < 30; ++i) loop.iteration(kFrame);
  // The 60 paused frames advance the frame counter but not this sleep, which then needs its full
  // 30: 60 + 30 = 90.
  EXPECT_EQ(pausable, std::vector<uint64_t>{90});
}

}  // namespace
