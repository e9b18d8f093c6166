#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"

using namespace eng;

namespace {

TEST(Signal, CallsInConnectionOrderWithArguments) {
  Signal<int, std::string> s;
  std::vector<std::string> got;
  s.connect([&](int n, std::string t) { got.push_back("a" + std::to_string(n) + t); });
  s.connect([&](int n, std::string t) { got.push_back("b" + std::to_string(n) + t); });
  s.emit(1, "x");
  EXPECT_EQ(got, (std::vector<std::string>{"a1x", "b1x"}));
}

TEST(Signal, ConnectionToFreedReceiverIsDropped) {
  SceneTree tree;
  Signal<int> s;
  Node* receiver = tree.root()->make_child<Node>("r");
  int calls = 0;
  s.connect(receiver, [&](int) { ++calls; });
  s.emit(1);
  tree.root()->remove_child(receiver).reset();
  EXPECT_EQ(s.connection_count(), 0);
  s.emit(2);
  EXPECT_EQ(calls, 1);
}

TEST(Signal, OneShotDeferredAndScoped) {
  SceneTree tree;
  Signal<int> s;
  int once = 0, deferred = 0, scoped = 0;
  s.connect([&](int) { ++once; }, CONNECT_ONE_SHOT);
  s.connect([&](int v) { deferred += v; }, CONNECT_DEFERRED);
  {
    ScopedConnection c = s.connect([&](int) { ++scoped; });
    s.emit(5);
  }
  s.emit(7);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(scoped, 1);
  EXPECT_EQ(deferred, 0);  // not before the end of the frame
  tree.flush();
  EXPECT_EQ(deferred, 12);
}

TEST(Signal, ListenersMayDisconnectAndConnectDuringEmission) {
  Signal<> s;
  std::vector<int> got;
  Connection second;
  s.connect([&] {
    got.push_back(1);
    second.disconnect();                      // a later slot, not yet called
    s.connect([&] { got.push_back(9); });     // joins from the next emission on
  });
  second = s.connect([&] { got.push_back(2); });
  Connection self;
  self = s.connect([&] {
    got.push_back(3);
    self.disconnect();  // disconnecting itself while running is safe
  });
  s.emit();
  EXPECT_EQ(got, (std::vector<int>{1, 3}));
  got.clear();
  s.emit();
  EXPECT_EQ(got, (std::vector<int>{1, 9}));
}

// Many listeners leaving in any order: each leaves alone, the others stay and keep their order.
TEST(Signal, DisconnectingInAnyOrderTakesOnlyThatConnection) {
  Signal<> s;
  std::vector<int> got;
  std::vector<Connection> c;
  for (int i = 0; i < 40; ++i) c.push_back(s.connect([&got, i] { got.push_back(i); }));
  std::vector<int> want;
  for (int i = 0; i < 40; ++i) {
    if (i % 3 != 0) want.push_back(i);
  }
  for (int i : {39, 0, 21, 3, 36, 9, 30, 6, 12, 33, 15, 27, 18, 24}) c[static_cast<size_t>(i)].disconnect();
  c[0].disconnect();  // twice: nothing more leaves
  for (int i = 0; i < 40; ++i) EXPECT_EQ(c[static_cast<size_t>(i)].connected(), i % 3 != 0) << i;
  EXPECT_EQ(s.connection_count(), 26);
  s.emit();
  EXPECT_EQ(got, want);
}

// Connections come and go over many frames, past the point where the left ones are swept:
// the live ones always fire in the order they connected, and a connection lets go of what
// its listener holds as soon as it is cut.
TEST(Signal, ChurnKeepsOrderAndReleasesWhatListenersHold) {
  Signal<> s;
  std::vector<int> got;
  std::vector<std::pair<int, Connection>> live;  // in connection order
  auto held = std::make_shared<int>(0);
  std::mt19937 rng(7);
  int next = 0;
  for (int step = 0; step < 3000; ++step) {
    if (live.empty() || rng() % 5 < 3) {
      const int tag = next++;
      live.emplace_back(tag, s.connect([&got, tag, held] { got.push_back(tag); }));
    } else {
      const size_t at = rng() % live.size();
      const long before = held.use_count();
      live[at].second.disconnect();
      EXPECT_EQ(held.use_count(), before - 1) << step;
      EXPECT_FALSE(live[at].second.connected());
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (step % 97 == 0) {
      got.clear();
      s.emit();
      std::vector<int> want;
      for (auto& [tag, c] : live) want.push_back(tag);
      ASSERT_EQ(got, want) << step;
      ASSERT_EQ(s.connection_count(), static_cast<int>(live.size()));
    }
  }
  for (auto& [tag, c] : live) EXPECT_TRUE(c.connected()) << tag;
}

TEST(Signal, ListenerMayDestroyTheSignalOwner) {
  struct Owner {
    Signal<> sig;
  };
  auto owner = std::make_unique<Owner>();
  int after = 0;
  owner->sig.connect([&] { owner.reset(); });
  owner->sig.connect([&] { ++after; });  // the emission finishes on its own copy
  owner->sig.emit();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(after, 1);
}

// Freed from inside a nested emission of its own: both emissions finish their listeners,
// a connection reads as connected until the outer one ends, and nothing is left after.
TEST(Signal, ListenerOfANestedEmissionMayDestroyTheSignalOwner) {
  struct Owner {
    Signal<int> sig;
  };
  auto owner = std::make_unique<Owner>();
  Signal<int>* sig = &owner->sig;
  std::vector<std::string> calls;
  Connection watched;
  bool connected_inside = false;
  sig->connect([&](int depth) {
    calls.push_back("first " + std::to_string(depth));
    if (depth == 0) sig->emit(1);
  });
  sig->connect([&](int depth) {
    calls.push_back("second " + std::to_string(depth));
    if (depth == 1) owner.reset();
    connected_inside = watched.connected();
  });
  watched = sig->connect([&](int depth) { calls.push_back("third " + std::to_string(depth)); });
  sig->emit(0);
  EXPECT_EQ(owner, nullptr);
  EXPECT_TRUE(connected_inside);
  EXPECT_FALSE(watched.connected());
  EXPECT_EQ(calls, (std::vector<std::string>{"first 0", "first 1", "second 1", "third 1", "second 0", "third 0"}));
}

}  // namespace
