#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/main_loop.h"
#include "engine/core/message_queue.h"
#include "engine/core/scene_tree.h"

using namespace eng;

namespace {

// Records its lifecycle hooks and processing into a shared log.
class Probe : public Node {
 public:
  Probe(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log_(log) {}
  void _enter_tree() override { log_->push_back("enter " + name()); }
  void _ready() override { log_->push_back("ready " + name()); }
  void _exit_tree() override { log_->push_back("exit " + name()); }
  void _process(double) override { log_->push_back("process " + name()); }
  std::vector<std::string>* log_;
};

TEST(SceneTree, EnterPreOrderReadyPostOrderExitChildrenFirst) {
  std::vector<std::string> log;  // outlives the tree: exit hooks write to it
  SceneTree tree;
  auto a = std::make_unique<Probe>("A", &log);
  a->make_child<Probe>("B", &log)->make_child<Probe>("C", &log);
  Probe* pa = tree.root()->add_child(std::move(a));
  EXPECT_EQ(log, (std::vector<std::string>{"enter A", "enter B", "enter C", "ready C", "ready B", "ready A"}));
  log.clear();
  tree.root()->remove_child(pa).reset();
  EXPECT_EQ(log, (std::vector<std::string>{"exit C", "exit B", "exit A"}));
}

TEST(SceneTree, DeferredCallsThenQueuedFreesAtEndOfFrameInOrder) {
  std::vector<std::string> log;
  SceneTree tree;
  MainLoop loop(tree);
  Probe* a = tree.root()->make_child<Probe>("A", &log);
  Probe* b = tree.root()->make_child<Probe>("B", &log);
  NodeRef<Node> ra = a, rb = b;
  log.clear();

  a->call_deferred([&] { log.push_back("deferred 1"); });
  b->queue_free();
  a->queue_free();
  a->call_deferred([&] { log.push_back("deferred 2"); });  // a is still alive until the end of frame
  message_queue().post([&] { log.push_back("deferred 3"); });
  EXPECT_TRUE(ra.valid());
  EXPECT_TRUE(rb.valid());
  tree.flush();
  EXPECT_EQ(log, (std::vector<std::string>{"deferred 1", "deferred 2", "deferred 3", "exit B", "exit A"}));
  EXPECT_FALSE(ra.valid());
  EXPECT_FALSE(rb.valid());
}

TEST(SceneTree, DeferredCallOfFreedNodeIsDropped) {
  SceneTree tree;
  Node* a = tree.root()->make_child<Node>("A");
  bool ran = false;
  a->call_deferred([&] { ran = true; });
  tree.root()->remove_child(a).reset();
  tree.flush();
  EXPECT_FALSE(ran);
}

TEST(SceneTree, PauseStopsPausableNodesOnly) {
  std::vector<std::string> log;  // outlives the tree: exit hooks write to it
  SceneTree tree;
  tree.root()->make_child<Probe>("P", &log);
  auto* always = tree.root()->make_child<Probe>("A", &log);
  always->set_process_mode(ProcessMode::Always);
  auto* when_paused = tree.root()->make_child<Probe>("W", &log);
  when_paused->set_process_mode(ProcessMode::WhenPaused);
  auto* inherit = always->make_child<Probe>("AI", &log);  // inherits Always
  auto* disabled = tree.root()->make_child<Probe>("D", &log);
  disabled->set_process_mode(ProcessMode::Disabled);
  (void)inherit;

  log.clear();
  tree.process(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"process P", "process A", "process AI"}));
  log.clear();
  tree.set_paused(true);
  tree.process(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"process A", "process AI", "process W"}));
}

TEST(SceneTree, GroupsKeepJoinOrderAndForgetLeavers) {
  SceneTree tree;
  Node* a = tree.root()->make_child<Node>("a");
  Node* b = tree.root()->make_child<Node>("b");
  Node* c = tree.root()->make_child<Node>("c");
  c->add_to_group("ENEMY");
  a->add_to_group("ENEMY");
  b->add_to_group("ENEMY");
  a->add_to_group("ENEMY");  // twice is once
  EXPECT_EQ(tree.get_nodes_in_group("ENEMY"), (std::vector<Node*>{c, a, b}));
  tree.root()->remove_child(a).reset();
  EXPECT_EQ(tree.get_nodes_in_group("ENEMY"), (std::vector<Node*>{c, b}));
  EXPECT_EQ(tree.group_size("ENEMY"), 2);
  // A node outside the tree keeps its groups and rejoins when it enters.
  auto out = tree.root()->remove_child(b);
  EXPECT_TRUE(out->is_in_group("ENEMY"));
  EXPECT_EQ(tree.group_size("ENEMY"), 1);
  tree.root()->add_child(std::move(out));
  EXPECT_EQ(tree.group_size("ENEMY"), 2);
}

TEST(SceneTree, PathsUniqueNamesAndHandles) {
  SceneTree tree;
  auto scene = std::make_unique<Node2D>("Scene");
  Node2D* s = scene.get();
  auto* hud = s->make_child<Node>("HUD");
  auto* label = hud->make_child<Node>("GoldLabel");
  label->set_owner(s);
  label->set_unique_name_in_owner(true);
  auto* dup = s->make_child<Node>("HUD");  // renamed: siblings never share a name
  tree.root()->add_child(std::move(scene));

  EXPECT_EQ(dup->name(), "HUD2");
  EXPECT_EQ(s->get_node("HUD/GoldLabel"), label);
  EXPECT_EQ(s->get_node("%GoldLabel"), label);
  EXPECT_EQ(label->get_node("%GoldLabel"), label);
  EXPECT_EQ(label->get_node("../.."), s);
  EXPECT_EQ(label->get_node("/root/Scene/HUD"), hud);
  EXPECT_EQ(s->get_node("HUD/Missing"), nullptr);
  EXPECT_EQ(s->get_node("%Missing"), nullptr);

  NodeRef<Node> r = label;
  EXPECT_EQ(r.get(), label);
  hud->remove_child(label).reset();
  EXPECT_FALSE(r.valid());
  EXPECT_EQ(s->get_node("%GoldLabel"), nullptr);
  // A new node in the freed slot is not reached by the old handle.
  Node* fresh = tree.root()->make_child<Node>("fresh");
  EXPECT_FALSE(r.valid());
  EXPECT_TRUE(NodeRef<Node>(fresh).valid());
}

TEST(SceneTree, ChangeSceneSwapsAtEndOfFrame) {
  std::vector<std::string> log;  // outlives the tree: exit hooks write to it
  SceneTree tree;
  tree.set_current_scene(std::make_unique<Probe>("Old", &log));
  NodeRef<Node> old = tree.current_scene();
  tree.change_scene_to(std::make_unique<Probe>("New", &log));
  EXPECT_EQ(tree.current_scene(), old.get());
  tree.flush();
  EXPECT_FALSE(old.valid());
  ASSERT_NE(tree.current_scene(), nullptr);
  EXPECT_EQ(tree.current_scene()->name(), "New");
}

TEST(Node2D, GlobalTransformsThroughParents) {
  SceneTree tree;
  auto* p = tree.root()->make_child<Node2D>("p");
  p->set_position({100, 50});
  p->set_rotation(kPi / 2);
  p->set_scale({2, 2});
  auto* c = p->make_child<Node2D>("c");
  c->set_position({10, 0});
  Vec2 g = c->global_position();
  EXPECT_NEAR(g.x, 100, 1e-9);
  EXPECT_NEAR(g.y, 70, 1e-9);
  c->set_global_position({0, 0});
  EXPECT_NEAR(c->global_position().x, 0, 1e-9);
  EXPECT_NEAR(c->global_position().y, 0, 1e-9);
  c->look_at({0, 100});
  EXPECT_NEAR(c->global_rotation(), kPi / 2, 1e-9);
}

TEST(MainLoop, FixedStepsPerFrame) {
  SceneTree tree;
  MainLoop loop(tree);
  for (int i = 0; i < 120; ++i) loop.iteration(1.0 / 60);
  EXPECT_EQ(tree.physics_frames(), 120u);
  EXPECT_EQ(tree.process_frames(), 120u);
  // A 30 fps frame makes two physics steps; an over-long frame is capped.
  loop.iteration(1.0 / 30);
  EXPECT_EQ(tree.physics_frames(), 122u);
  loop.iteration(10.0);
  EXPECT_EQ(tree.physics_frames(), 130u);
}

}  // namespace

namespace {

TEST(SceneTree, SiblingNamesStayUniqueWithManyChildrenAndRenames) {
  SceneTree tree;
  Node* layer = tree.root()->make_child<Node>("layer");
  for (int i = 0; i < 100; ++i) layer->make_child<Node>("shot");
  EXPECT_EQ(layer->child(0)->name(), "shot");
  EXPECT_EQ(layer->child(1)->name(), "shot2");
  EXPECT_EQ(layer->child(99)->name(), "shot100");
  Node* first = layer->child(0);
  layer->remove_child(first).reset();
  Node* again = layer->make_child<Node>("shot");  // the freed name is free again
  EXPECT_EQ(again->name(), "shot");
  layer->child(5)->set_name("shot2");  // taken by a sibling: renamed with a number
  std::string renamed = layer->child(5)->name();
  EXPECT_NE(renamed, "shot2");
  std::set<std::string> names;
  for (auto& c : layer->children()) EXPECT_TRUE(names.insert(c->name()).second) << c->name();
  layer->child(5)->set_name("solo");
  EXPECT_EQ(layer->make_child<Node>(renamed)->name(), renamed);  // released by the rename
  EXPECT_EQ(layer->get_node("solo"), layer->child(5));
}

// A new child takes the lowest free numbered twin, as a search from 2 would find, whatever
// left before: "shot12" may be twin 12 of "shot" or twin 2 of "shot1".
TEST(SceneTree, ANewChildTakesTheLowestFreeTwinAfterRemovalsAndRenames) {
  SceneTree tree;
  Node* layer = tree.root()->make_child<Node>("layer");
  auto lowest_free = [&](const std::string& wanted) {
    auto taken = [&](const std::string& n) {
      for (auto& c : layer->children()) {
        if (c->name() == n) return true;
      }
      return false;
    };
    if (!taken(wanted)) return wanted;
    for (int i = 2;; ++i) {
      if (!taken(wanted + std::to_string(i))) return wanted + std::to_string(i);
    }
  };
  const std::string wanted[] = {"shot", "shot1", "shot12", "s"};
  uint64_t state = 7;
  auto draw = [&](uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % n);
  };
  for (int step = 0; step < 3000; ++step) {
    const int what = draw(10);
    if (what < 6 || layer->child_count() < 40) {
      const std::string& w = wanted[draw(4)];
      const std::string expect = lowest_free(w);
      ASSERT_EQ(layer->make_child<Node>(w)->name(), expect) << "step " << step;
    } else if (what < 9) {
      layer->remove_child(layer->child(draw(static_cast<uint64_t>(layer->child_count())))).reset();
    } else {
      Node* c = layer->child(draw(static_cast<uint64_t>(layer->child_count())));
      const std::string& w = wanted[draw(4)];
      const std::string expect = c->name() == w ? w : lowest_free(w);
      c->set_name(w);
      ASSERT_EQ(c->name(), expect) << "step " << step;
    }
  }
}

// A busy layer loses children from anywhere (shots leaving, several a frame) and gains
// them at the end: every child still answers its place, and removal and moves find the
// right one, whatever came before.
TEST(SceneTree, ChildrenKnowTheirPlaceAfterRemovalsAndMoves) {
  SceneTree tree;
  Node* layer = tree.root()->make_child<Node>("layer");
  uint64_t state = 11;
  auto draw = [&](int n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
  };
  for (int i = 0; i < 60; ++i) layer->make_child<Node>("shot");
  for (int step = 0; step < 2000; ++step) {
    const int what = draw(10);
    const int n = layer->child_count();
    if (what < 4 || n < 10) {
      layer->make_child<Node>("shot");
    } else if (what < 8) {
      Node* c = layer->child(draw(n));
      ASSERT_EQ(layer->remove_child(c).get(), c) << "step " << step;
    } else if (what < 9) {
      Node* c = layer->child(draw(n));
      const int to = draw(n);
      layer->move_child(c, to);
      ASSERT_EQ(layer->child(to), c) << "step " << step;
    } else {
      const int at = draw(n);  // asked out of order, between removals
      ASSERT_EQ(layer->child(at)->index_in_parent(), at) << "step " << step;
    }
  }
  for (int i = 0; i < layer->child_count(); ++i) EXPECT_EQ(layer->child(i)->index_in_parent(), i);
}

// Many children leave a layer in one frame, from anywhere, some while others leave (an
// exit hook that takes a sibling away and looks at the layer): every question asked of the
// layer meanwhile, and after the frame ends, answers as if each removal had closed up at
// once.
class Leaver : public Node {
 public:
  using Node::Node;
  void _exit_tree() override {
    if (on_exit) std::exchange(on_exit, nullptr)();
  }
  std::function<void()> on_exit;
};

TEST(SceneTree, ALayerLosingManyChildrenInAFrameAnswersAsIfEachClosedUp) {
  SceneTree tree;
  Node* layer = tree.root()->make_child<Node>("layer");
  std::vector<Node*> model;
  for (int i = 0; i < 150; ++i) model.push_back(layer->make_child<Leaver>("c" + std::to_string(i)));
  std::mt19937 rng(3);
  auto take = [&](Node* c) {
    std::erase(model, c);
    layer->remove_child(c).reset();
  };
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(layer->child_count(), static_cast<int>(model.size()));
    for (size_t i = 0; i < model.size(); i += 7) {
      EXPECT_EQ(layer->get_node(model[i]->name()), model[i]);
      EXPECT_EQ(model[i]->index_in_parent(), static_cast<int>(i));
    }
    std::vector<Node*> seen;
    for (const auto& c : layer->children()) seen.push_back(c.get());
    EXPECT_EQ(seen, model);
  };
  for (int frame = 0; frame < 6; ++frame) {
    // One leaver takes its next sibling with it, and reads the layer while doing so.
    auto* first = static_cast<Leaver*>(model[rng() % (model.size() - 1)]);
    Node* next = model[static_cast<size_t>(std::find(model.begin(), model.end(), first) - model.begin()) + 1];
    int count_seen = -1;
    first->on_exit = [&, next] {
      take(next);
      count_seen = static_cast<int>(layer->children().size());
    };
    take(first);
    EXPECT_EQ(count_seen, static_cast<int>(model.size()) + 1);  // itself still there
    for (int k = 0; k < 8; ++k) take(model[rng() % model.size()]);
    take(model.back());
    EXPECT_EQ(layer->child_count(), static_cast<int>(model.size()));
    EXPECT_EQ(layer->get_node(model.front()->name()), model.front());
    std::vector<NodeRef<Node>> order = tree.nodes_in_order();
    ASSERT_EQ(order.size(), model.size() + 2);
    for (size_t i = 0; i < model.size(); ++i) EXPECT_EQ(order[i + 2].get(), model[i]);
    tree.flush();
    check("after the frame");
    for (int k = 0; k < 5; ++k) take(model[rng() % model.size()]);
    check("between removals");
    model.push_back(layer->make_child<Leaver>("late" + std::to_string(frame)));
    layer->move_child(model.back(), 0);
    std::rotate(model.begin(), model.end() - 1, model.end());
    check("after a move");
  }
}

}  // namespace

// Processes by tree order and, on its turn, runs whatever the test put in `on_turn`.
class Walker : public Node {
 public:
  Walker(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log_(log) {}
  void _process(double) override {
    log_->push_back(name());
    if (on_turn) std::exchange(on_turn, nullptr)();
  }
  std::function<void()> on_turn;
  std::vector<std::string>* log_;
};

TEST(SceneTree, WalkKeepsTreeOrderWhileNodesComeGoAndSwitch) {
  std::vector<std::string> log;
  SceneTree tree;
  auto* holder = tree.root()->make_child<Node>("holder");
  std::vector<Walker*> w;
  for (int i = 0; i < 5; ++i) w.push_back(holder->make_child<Walker>("w" + std::to_string(i), &log));
  auto* quiet = tree.root()->make_child<Node>("quiet");  // a subtree with nothing to process
  for (int i = 0; i < 50; ++i) quiet->make_child<Node2D>("n" + std::to_string(i));
  w[1]->set_process(false);
  w[3]->set_process(false);
  w[2]->on_turn = [&] {
    w[1]->set_process(true);  // its turn has passed: from the next frame
    w[3]->set_process(true);  // still to come: in this frame
    holder->make_child<Walker>("late", &log);  // added during the walk: next frame
    holder->remove_child(w[4]).reset();  // freed during the walk: skipped
    quiet->make_child<Walker>("q", &log);
  };
  tree.process(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"w0", "w2", "w3"}));
  log.clear();
  tree.process(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"w0", "w1", "w2", "w3", "late", "q"}));

  // Process modes are resolved on change, for the whole subtree that inherits them, and
  // again when a node moves under another parent.
  log.clear();
  holder->set_process_mode(ProcessMode::Disabled);
  tree.process(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"q"}));
  log.clear();
  quiet->add_child(holder->remove_child(w[0]));
  w[2]->set_process_mode(ProcessMode::Always);
  tree.set_paused(true);
  tree.process(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"w2"}));
  log.clear();
  tree.set_paused(false);
  holder->set_process_mode(ProcessMode::Inherit);
  tree.process(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"w1", "w2", "w3", "late", "q", "w0"}));
}

// add_child leaves a child off the walks only when its class is exactly the type it was
// handed over as and that type has no hook of its own; what is_processing() answers stays.
TEST(SceneTree, AddChildLeavesOnlyHooklessClassesOffTheWalks) {
  struct Counted : Node2D {
    int runs = 0, steps = 0;
    void _process(double) override { ++runs; }
    void _physics_process(double) override { ++steps; }
  };
  struct Heir : Counted {};  // Counted's hooks, inherited
  SceneTree tree;
  Node* root = tree.root();
  const std::vector<Counted*> counted = {
      root->add_child(std::make_unique<Counted>()),
      static_cast<Counted*>(root->add_child(std::unique_ptr<Node2D>(std::make_unique<Counted>()))),
      static_cast<Counted*>(root->add_child(std::unique_ptr<Node>(std::make_unique<Heir>()))),
      root->add_child(std::make_unique<Heir>()),
      root->make_child<Node2D>("plain")->make_child<Counted>(),  // under a hook-less parent
  };
  auto* plain = static_cast<Node2D*>(root->get_node("plain"));
  for (int i = 0; i < 3; ++i) {
    tree.process(1.0 / 60);
    tree.physics_process(1.0 / 60);
  }
  for (size_t i = 0; i < counted.size(); ++i) {
    EXPECT_EQ(counted[i]->runs, 3) << "child " << i;
    EXPECT_EQ(counted[i]->steps, 3) << "child " << i;
  }
  EXPECT_TRUE(plain->is_processing());
  EXPECT_TRUE(plain->is_physics_processing());
}

TEST(Node2D, CachedGlobalTransformsFollowEveryChangeAbove) {
  SceneTree tree;
  auto* a = tree.root()->make_child<Node2D>("a");
  auto* b = tree.root()->make_child<Node2D>("b");
  auto* c = a->make_child<Node2D>("c");
  auto* d = c->make_child<Node2D>("d");
  d->set_position({1, 0});
  EXPECT_EQ(d->global_position(), Vec2(1, 0));  // read once: cached from here on
  a->set_position({10, 0});
  EXPECT_EQ(d->global_position(), Vec2(11, 0));
  c->set_scale({3, 3});
  EXPECT_EQ(d->global_position(), Vec2(13, 0));
  a->rotate(kPi / 2);
  EXPECT_NEAR(d->global_position().x, 10, 1e-12);
  EXPECT_NEAR(d->global_position().y, 3, 1e-12);
  b->set_position({0, 100});
  b->add_child(a->remove_child(c));  // a new parent
  EXPECT_EQ(d->global_position(), Vec2(3, 100));
  // The kept sine and cosine give what the trigonometry gives.
  c->set_rotation(0.7);
  const Transform2D want = Transform2D::make({0, 0}, 0.7, {3, 3});
  EXPECT_EQ(c->get_transform().x, want.x);
  EXPECT_EQ(c->get_transform().y, want.y);
}

// Hears when its cached global transform goes stale.
class Watched : public Node2D {
 public:
  using Node2D::Node2D;
  int heard = 0;

 protected:
  void global_transform_changed() override { ++heard; }
};

// Moving a node marks stale the children read since it last went stale (a few are kept by
// the parent, more are found by looking at all of them), each heard once, and never one
// that was not read or went stale on its own; every child reads its new place after.
TEST(Node2D, MovingAParentReachesEachChildReadSinceAndNoOther) {
  for (const int count : {1, 3, 4, 5, 9}) {
    SCOPED_TRACE(count);
    SceneTree tree;
    auto* top = tree.root()->make_child<Node2D>("top");
    auto* p = top->make_child<Node2D>("p");
    std::vector<Watched*> kids;
    for (int i = 0; i < count; ++i) {
      p->make_child<Node>("plain" + std::to_string(i));  // no canvas item: never marked
      kids.push_back(p->make_child<Watched>("k" + std::to_string(i)));
      kids.back()->set_position({static_cast<double>(i), 1});
    }
    for (int round = 0; round < 6; ++round) {
      top->set_position({-1.0, static_cast<double>(round)});  // every child stale
      // A different subset each round; the first read one then moves itself, and the last
      // leaves and comes back (stale either way), and is read again.
      std::vector<int> read;
      for (int i = 0; i < count; ++i) {
        if ((i * 7 + round) % 3 != 0 || count == 1) read.push_back(i);
      }
      for (int i : read) kids[i]->global_position();
      std::vector<int> want(count, 0);
      for (int i : read) want[i] = 1;
      if (read.size() > 1) {
        kids[read.front()]->set_position({static_cast<double>(read.front()), 1});
        kids[read.front()]->translate({0, 0.5});
        kids[read.front()]->translate({0, -0.5});
        want[read.front()] = 0;
        Watched* back = kids[read.back()];
        p->add_child(p->remove_child(back));
        back->global_position();
      }
      for (auto* k : kids) k->heard = 0;
      top->set_position({10.0 * (round + 1), 0});
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(kids[i]->heard, want[i]) << "child " << i << " round " << round;
        EXPECT_EQ(kids[i]->global_position(), Vec2(10.0 * (round + 1) + i, 1)) << "child " << i << " round " << round;
      }
    }
  }
}

// Between frames the walk lists are patched rather than rebuilt, and entries of nodes that
// left or stopped linger until the lists are compacted: after any mix of arrivals,
// departures, moves, reparenting and switching, made between frames or by the nodes on
// their turn during a walk, the next quiet frame must still visit exactly the processing
// nodes in tree order, each once.
TEST(SceneTree, WalkMatchesTreeOrderAfterRandomChanges) {
  for (const bool during_walk : {false, true}) {
    SCOPED_TRACE(during_walk ? "changes made during the walks" : "changes made between frames");
    std::vector<std::string> log;
    SceneTree tree;
    std::vector<NodeRef<Node>> nodes{tree.root()->make_child<Node>("top")->ref()};
    std::mt19937 rng(7);
    auto pick = [&]() -> Node* {
      std::erase_if(nodes, [](const NodeRef<Node>& r) { return !r.get(); });
      return nodes[rng() % nodes.size()].get();
    };
    int made = 0;
    auto change = [&] {
      Node* n = pick();
      Node* p = n->parent();
      switch (rng() % 6) {
        case 0:
        case 1: {  // a walker or a quiet node arrives, sometimes with a child of its own
          std::unique_ptr<Node> fresh;
          if (rng() % 3) fresh = std::make_unique<Walker>("w" + std::to_string(made++), &log);
          else fresh = std::make_unique<Node2D>("n" + std::to_string(made++));
          if (rng() % 2) nodes.push_back(fresh->make_child<Walker>("w" + std::to_string(made++), &log)->ref());
          nodes.push_back(n->add_child(std::move(fresh))->ref());
          break;
        }
        case 2:  // leaves with its subtree
          if (p != tree.root()) p->remove_child(n).reset();
          break;
        case 3:  // moves among its siblings
          if (p) p->move_child(n, static_cast<int>(rng() % static_cast<unsigned>(p->child_count())));
          break;
        case 4: {  // goes under another node (not one of its own)
          Node* to = pick();
          if (p != tree.root() && to != n && !n->is_ancestor_of(to)) to->add_child(p->remove_child(n));
          break;
        }
        case 5:
          n->set_process(!n->is_processing());
          break;
      }
    };
    for (int frame = 0; frame < 300; ++frame) {
      const int changes = static_cast<int>(rng() % 6);
      if (during_walk) {
        // Each change is made by a walker on its turn; the frame after shows the result.
        for (int c = 0; c < changes; ++c) {
          if (auto* w = dynamic_cast<Walker*>(pick())) w->on_turn = change;
        }
        tree.process(1.0 / 60);
      } else {
        for (int c = 0; c < changes; ++c) change();
      }
      std::vector<std::string> expected;
      std::vector<Node*> stack{tree.root()};
      while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* w = dynamic_cast<Walker*>(n)) {
          w->on_turn = nullptr;
          if (n->is_processing()) expected.push_back(n->name());
        }
        for (size_t i = n->children().size(); i-- > 0;) stack.push_back(n->children()[i].get());
      }
      log.clear();
      tree.process(1.0 / 60);
      ASSERT_EQ(log, expected) << "frame " << frame;
    }
  }
}
