/*
 * Checks timed callbacks, a heap, a bounded queue, an ordered set and a seeded random generator
 * through their public calls. The timer tests share one global clock that they advance by hand,
 * and due callbacks run from tick(), not from the clock itself. A callback therefore needs the
 * order set_timeout, advance, tick. The other tests build their own objects.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "game/core/set_timeout.h"
#include "game/core/tools.h"

using namespace kel;

namespace {

class TimeoutTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::clock().reset(); }
  // The cast comes first so that the product is formed in eng::Nanos; in a 32-bit int, 2148 ms
  // would already overflow.
  void advance_ms(int ms) { eng::clock().advance(static_cast<eng::Nanos>(ms) * 1'000'000); }
  SetTimeout timer;
  std::vector<int> ran;
};

TEST_F(TimeoutTest, RunInDueOrderEachOnce) {
  timer.set_timeout(300, [&] { ran.push_back(300); });
  timer.set_timeout(100, [&] { ran.push_back(100); });
  timer.set_timeout(200, [&] { ran.push_back(200); });
  advance_ms(150);
  timer.tick();
  EXPECT_EQ(ran, std::vector<int>{100});
  // The clock now stands at 1150 ms, so 200 and 300 fall due in one tick and must still run in due
  // order although 300 was set first. The second tick() shows that nothing repeats.
  advance_ms(1000);
  timer.tick();
  timer.tick();
  EXPECT_EQ(ran, (std::vector<int>{100, 200, 300}));
}

TEST_F(TimeoutTest, CancellingKeepsTheOthersAndIdsKeepRising) {
  int64_t a = timer.set_timeout(100, [&] { ran.push_back(1); });
  int64_t b = timer.set_timeout(200, [&] { ran.push_back(2); });
  int64_t c = timer.set_timeout(300, [&] { ran.push_back(3); });
  EXPECT_EQ(a, 1);
  timer.clear_timeout(b);
  timer.clear_timeout(0);
  timer.clear_timeout(999);
  advance_ms(400);
  timer.tick();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  timer.clear_timeout(c);  // already ran: nothing
  // Ids are not reused: with 1 and 3 run and 2 cancelled, the next one is still 4.
  EXPECT_EQ(timer.set_timeout(1, [] {}), 4);
}

TEST_F(TimeoutTest, ZeroRunsAtNextTickNeverInsideSetAndChainedOnesRunInTheSameTick) {
  timer.set_timeout(0, [&] {
    ran.push_back(0);
    timer.set_timeout(0, [&] { ran.push_back(1); });  // due now: same tick
  });
  EXPECT_TRUE(ran.empty());
  timer.tick();
  EXPECT_EQ(ran, (std::vector<int>{0, 1}));
  timer.set_timeout(630.9, [&] { ran.push_back(2); });  // cut to 630 ms
  advance_ms(629);
  timer.tick();
  EXPECT_EQ(ran.size(), 2u);
  advance_ms(1);
  timer.tick();
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(TimeoutTest, CallbackOfAFreedNodeIsDroppedWhenDue) {
  eng::SceneTree tree;
  eng::Node* n = tree.root()->make_child<eng::Node>("n");
  timer.set_timeout(10, n, [&] { ran.push_back(1); });
  // remove_child hands back ownership and reset() destroys the node, so tick() has to notice the
  // dead node before it calls.
  tree.root()->remove_child(n).reset();
  EXPECT_EQ(timer.pending(), 1);  // not removed before it is due
  advance_ms(10);
  timer.tick();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(timer.pending(), 0);
}

TEST_F(TimeoutTest, CallbackMayCancelAnotherDueInTheSameTick) {
  // Declared ahead of the first callback, which captures it by reference: it is still 0 then and
  // holds the real id by the time tick() runs.
  int64_t second = 0;
  timer.set_timeout(5, [&] {
    ran.push_back(1);
    timer.clear_timeout(second);
  });
  second = timer.set_timeout(10, [&] { ran.push_back(2); });
  advance_ms(10);
  timer.tick();
  EXPECT_EQ(ran, std::vector<int>{1});
  EXPECT_EQ(timer.pending(), 0);
}

TEST(BinaryHeap, KeepsOrderThroughPushPopAndRemove) {
  // A negative result puts a in front, so the smallest value comes out first.
  BinaryHeap<int> h([](const int& a, const int& b) { return a - b; });
  for (int v : {5, 3, 9, 1, 7, 2, 8}) h.push(v);
  EXPECT_EQ(*h.peek(), 1);
  h.remove_if_first([](const int& v) { return v == 3; });
  h.remove_if_first([](const int& v) { return v == 42; });
  std::vector<int> out;
  while (auto v = h.pop()) out.push_back(*v);
  EXPECT_EQ(out, (std::vector<int>{1, 2, 5, 7, 8, 9}));
  EXPECT_FALSE(h.pop().has_value());
  EXPECT_EQ(h.peek(), nullptr);
}

TEST(Queue, OverwritesOldestWhenFull) {
  Queue<int> q(3);
  // With room for three, the 4 pushes out the 1.
  for (int v : {1, 2, 3, 4}) q.enqueue(v);
  EXPECT_EQ(q.count(), 3u);
  EXPECT_EQ(q.dequeue(), 2);
  EXPECT_EQ(q.dequeue(), 3);
  EXPECT_EQ(q.dequeue(), 4);
  EXPECT_FALSE(q.dequeue().has_value());
  q.enqueue(5);
  EXPECT_EQ(q.dequeue(), 5);
}

TEST(Set, ValuesOnceInInsertionOrder) {
  Set<int> s({1, 1, 2});
  EXPECT_EQ(s.size(), 2u);
  EXPECT_FALSE(s.add(1));
  EXPECT_FALSE(s.remove(3));
  EXPECT_TRUE(s.add(0));
  EXPECT_TRUE(s.remove(1));
  EXPECT_EQ(s.to_array(), (std::vector<int>{2, 0}));
}

TEST(RandomGenerator, SavedPositionRepeatsTheNextDraw) {
  RandomGenerator a, b;
  a.init_seed("CoolGame");
  b.init_seed("CoolGame");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.rand_int(0, 100), b.rand_int(0, 100));
  // The state is taken after five draws and goes through JSON, so c has to continue with the
  // sixth. The wide range makes a chance match unlikely.
  SeedData saved = SeedData::from_json(a.get_rand_data().to_json());
  int64_t sixth = a.rand_int(0, 1 << 30);
  RandomGenerator c;
  c.set_seed(saved.seed, saved.state);
  EXPECT_EQ(c.rand_int(0, 1 << 30), sixth);
  EXPECT_FALSE(c.rand_list_one(std::vector<int>{}).has_value());
  // gen_seed draws from the global generator only.
  SeedData before = c.get_rand_data();
  EXPECT_EQ(c.gen_seed(10).size(), 10u);
  EXPECT_EQ(c.get_rand_data(), before);
  EXPECT_EQ(SeedData::from_json(nlohmann::ordered_json("junk")), SeedData{});
}

}  // namespace
