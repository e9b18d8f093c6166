/*
 * Checks how navigation agents are tied to their tree and answered: each physics step the tree's
 * NavigationWorld gives each active agent a safe velocity, first to a receiving parent, if set,
 * and then through the velocity_computed signal. Owners move, free or add nodes inside those
 * answers, so much of this is about which pointers are still alive in the middle of a delivery.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "nav_fixture.h"

using namespace nav_test;

namespace {

TEST(NavAgent, AnsweredEveryPhysicsStepWithTheLastWantedVelocity) {
  Scene s;
  Walker* w = walker(s, {0, 0});
  w->drive = false;
  w->agent->set_velocity({60, 0});  // once, as a slow logic tick does
  s.frames(12);
  EXPECT_EQ(w->answers, 12);
  // 60 px a second over 12 steps of 1/60 s makes 12 px.
  EXPECT_NEAR(w->position().x, 12.0, 1e-9) << "moved 1 px a step by the kept velocity";
  EXPECT_EQ(s.nav.step_count(), 12u);

  s.tree.set_paused(true);
  s.frames(5);
  EXPECT_EQ(w->answers, 12) << "nothing steps while the tree is paused";
  s.tree.set_paused(false);

  w->set_process_mode(ProcessMode::Disabled);
  s.frames(3);
  EXPECT_EQ(w->answers, 12) << "a disabled branch is not answered";
  w->set_process_mode(ProcessMode::Inherit);
  s.frames();
  // One more answer for one more frame: steps missed while disabled are not made up for.
  EXPECT_EQ(w->answers, 13);
}

TEST(NavAgent, JoinsTheWorldOfItsTreeAndLeavesIt) {
  Scene a, b;
  Walker* w = walker(a, {0, 0});
  EXPECT_EQ(w->agent->navigation_world(), &a.nav);
  EXPECT_EQ(a.nav.agent_count(), 1u);
  const uint32_t first_id = w->agent->navigation_id();
  // The removed branch is now owned here, and its agent has already left the world; it joins the
  // other one when the branch is added there.
  std::unique_ptr<Node> taken = a.room->remove_child(w);
  EXPECT_EQ(w->agent->navigation_world(), nullptr);
  EXPECT_EQ(a.nav.agent_count(), 0u);
  b.room->add_child(std::move(taken));
  EXPECT_EQ(w->agent->navigation_world(), &b.nav);
  EXPECT_EQ(b.nav.agent_count(), 1u);
  EXPECT_NE(NavigationWorld::find(a.tree), NavigationWorld::find(b.tree));
  (void)first_id;
}

// A monster that dies on delivery takes others with it (an explosion), or itself.
TEST(NavAgent, AgentsFreedOrAddedDuringDeliveryAreSafe) {
  Scene s;
  std::vector<Walker*> ws;
  for (int i = 0; i < 6; ++i) {
    // The walkers stand 100 px apart and want the same velocity, so avoidance has nothing to
    // change and their paths can be computed by hand.
    Walker* w = walker(s, {i * 100.0, 0}, 15.0, 100.0, "W" + std::to_string(i));
    w->drive = false;
    w->agent->set_velocity({0, 10});
    ws.push_back(w);
  }
  int added_answers = 0;
  Walker* added = nullptr;
  // W1, answered second, frees W3 (not answered yet) and W0 (answered) at once, then adds a
  // newcomer; W4 frees itself.
  ws[1]->agent->velocity_computed.connect(ws[1], [&](Vec2) {
    // The signal fires at each step. Without this guard the second step would use ws[3] and ws[0]
    // after they were freed.
    if (added) return;
    s.room->remove_child(ws[3]).reset();
    s.room->remove_child(ws[0]).reset();
    added = walker(s, {900, 0});
    added->drive = false;
    added->agent->velocity_computed.connect(added, [&](Vec2) { ++added_answers; });
  });
  // Frees the agent whose signal is being emitted, and this connection with it, so the emission
  // must cope with its own signal going away.
  ws[4]->agent->velocity_computed.connect(ws[4], [&](Vec2) { s.room->remove_child(ws[4]).reset(); });
  s.frames();
  EXPECT_EQ(ws[1]->answers, 1);
  EXPECT_EQ(ws[2]->answers, 1);
  EXPECT_EQ(ws[5]->answers, 1) << "the ones after the freed keep their answers";
  EXPECT_EQ(added_answers, 0) << "a newcomer takes part from the next step";
  // Six made, W0, W3 and W4 freed, one added: 6 - 3 + 1 = 4. Their entries in ws now dangle, so
  // the checks read just 1, 2 and 5.
  EXPECT_EQ(s.nav.agent_count(), 4u);
  s.frames(2);
  EXPECT_EQ(added_answers, 2);
  EXPECT_EQ(ws[5]->answers, 3);
  // Three steps at 10 px a second: 3 * 10 / 60 = 0.5.
  EXPECT_NEAR(ws[5]->position().y, 0.5, 1e-9);
}

// An owner that takes its agent's answer by a direct call, as monsters do.
class Receiver : public Node2D, public SafeVelocityReceiver {
 public:
  using Node2D::Node2D;
  NavigationAgent2D* agent = make_child<NavigationAgent2D>();
  // Written through without a check, so it must be set before the first step.
  std::vector<std::string>* order = nullptr;
  std::function<void()> on_answer;
  void on_safe_velocity(Vec2 v) override {
    order->push_back("receiver");
    translate(v * kStep);
    // Has to come last: the callback may free this object, after which no member may be touched.
    if (on_answer) on_answer();
  }
};

TEST(NavAgent, AReceivingParentIsAnsweredFirstUntilTheAgentChangesParents) {
  Scene s;
  std::vector<std::string> order;
  auto* r = s.room->make_child<Receiver>("R");
  r->order = &order;
  r->agent->set_avoidance_enabled(true);
  r->agent->set_velocity({60, 0});
  r->agent->velocity_computed.connect(s.room, [&](Vec2) { order.push_back("signal"); });
  r->agent->set_velocity_receiver(r);
  s.frames();
  EXPECT_EQ(order, (std::vector<std::string>{"receiver", "signal"}));
  EXPECT_NEAR(r->position().x, 1.0, 1e-9);

  // Moved under another node, the agent answers its listeners only.
  order.clear();
  auto* other = s.room->make_child<Node2D>("Other");
  // Ownership passes from one parent to the other, so r->agent stays a valid pointer; the receiver
  // link is cleared on the way, since r is no longer the parent.
  other->add_child(r->remove_child(r->agent));
  EXPECT_EQ(r->agent->velocity_receiver(), nullptr);
  {
    log::Capture cap;
    r->agent->set_velocity_receiver(r);
    EXPECT_EQ(cap.count("must be the agent's parent"), 1);
  }
  s.frames();
  EXPECT_EQ(order, (std::vector<std::string>{"signal"}));

  // A receiver that frees itself, and its agent with it, on the answer: no signal after.
  order.clear();
  auto* gone = s.room->make_child<Receiver>("Gone");
  gone->order = &order;
  gone->agent->set_velocity_receiver(gone);
  gone->agent->velocity_computed.connect([&](Vec2) { order.push_back("after free"); });
  gone->on_answer = [&] { s.room->remove_child(gone).reset(); };
  s.frames(2);
  // The first step gives "signal" from the moved agent, then "receiver" from the new one, which
  // frees itself before its own signal. The second step has just the moved agent left.
  EXPECT_EQ(order, (std::vector<std::string>{"signal", "receiver", "signal"}));
}

TEST(NavAgent, BadInputIsLoggedAndHarmless) {
  Scene s;
  log::Capture cap;
  Walker* w = walker(s, {0, 0});
  Walker* other = walker(s, {40, 0});
  w->drive = other->drive = false;
  other->agent->set_velocity({-50, 0});
  w->agent->set_velocity({std::nan(""), 5});
  w->agent->set_target_position({std::nan(""), 0});
  w->agent->set_radius(-3);
  w->agent->set_max_speed(std::nan(""));
  w->agent->set_time_horizon(0);
  w->agent->set_max_neighbors(-2);
  // One error for each of the six bad calls above. Bad numbers are replaced by a usable bound, as
  // checked below, while a bad target is dropped.
  EXPECT_EQ(cap.count("USER ERROR"), 6);
  other->agent->set_max_neighbors(1 << 30);
  EXPECT_EQ(other->agent->max_neighbors(), NavigationAgent2D::kMostNeighbors);
  EXPECT_TRUE(w->agent->is_navigation_finished()) << "the bad target was ignored";
  EXPECT_EQ(w->agent->radius(), 0.0);
  EXPECT_EQ(w->agent->max_speed(), 0.0);
  EXPECT_DOUBLE_EQ(w->agent->time_horizon(), 0.01);
  EXPECT_EQ(w->agent->max_neighbors(), 0);
  s.frames(3);
  EXPECT_EQ(w->last_safe, Vec2{}) << "a speed of zero stands";
  EXPECT_TRUE(std::isfinite(other->last_safe.x) && std::isfinite(other->last_safe.y));

  // Under a plain node the agent has no place: it is answered but takes no part.
  auto* holder = s.room->make_child<Node>("Holder");
  auto* lost = holder->make_child<NavigationAgent2D>();
  EXPECT_EQ(cap.count("USER WARNING"), 2);
  // Starts at a value the step can't produce, so a missing answer would show.
  Vec2 answer{1, 1};
  lost->velocity_computed.connect(holder, [&](Vec2 v) { answer = v; });
  lost->set_avoidance_enabled(true);
  lost->set_velocity({30, 0});
  s.frames();
  EXPECT_EQ(answer, (Vec2{30, 0}));

  // An owner sent to no place at all is left out of avoidance, said once.
  w->set_position({std::nan(""), 0});
  other->agent->set_velocity({-50, 0});
  s.frames(3);
  EXPECT_EQ(cap.count("no finite place"), 1);
  // The other agent was heading straight at w; getting its wanted velocity back exactly shows that
  // w no longer counts as a neighbour.
  EXPECT_EQ(other->last_safe, (Vec2{-50, 0})) << "nothing left to avoid";
}

}  // namespace
