// A tree whose main loop steps its navigation world and its physics world, and walkers:
// nodes carrying an agent that, like a monster, aim at the agent's next path position
// every physics step and move by the safe velocity the world gives them.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"

namespace nav_test {

using namespace eng;

constexpr double kStep = 1.0 / 60.0;

struct Scene {
  SceneTree tree;
  MainLoop loop{tree};
  Node2D* room = tree.root()->make_child<Node2D>("Room");
  NavigationWorld& nav = NavigationWorld::of(tree);
  PhysicsWorld& physics = PhysicsWorld::of(tree);

  Scene() {
    nav.attach(loop);
    physics.attach(loop);
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) loop.iteration(kStep);
  }
};

// Steers itself when `drive` is on (else the test sets the wanted velocity) and moves by
// each answer it gets. Body is Node2D (moves freely) or CharacterBody2D (slides on walls).
template <typename Body>
class WalkerOf : public Body {
 public:
  NavigationAgent2D* agent = nullptr;
  double speed = 100.0;
  bool drive = true;
  Vec2 last_safe;
  int answers = 0;

  WalkerOf(std::string name, Vec2 pos, double radius, double speed_) : Body(std::move(name)), speed(speed_) {
    this->set_position(pos);
    agent = this->template make_child<NavigationAgent2D>();
    agent->set_radius(radius);
    agent->set_max_speed(speed);
    agent->set_avoidance_enabled(true);
    agent->velocity_computed.connect(this, [this](Vec2 v) { on_safe_velocity(v); });
  }
  void go_to(Vec2 target) { agent->set_target_position(target); }
  void _physics_process(double) override {
    if (!drive) return;
    if (agent->is_navigation_finished()) {
      agent->set_velocity({});
    } else {
      agent->set_velocity((agent->get_next_path_position() - this->global_position()).normalized() * speed);
    }
  }

 private:
  void on_safe_velocity(Vec2 v) {
    last_safe = v;
    ++answers;
    if constexpr (std::is_base_of_v<CharacterBody2D, Body>) {
      this->set_velocity(v);
      this->move_and_slide();
    } else {
      this->translate(v * kStep);
    }
  }
};
using Walker = WalkerOf<Node2D>;
using BodyWalker = WalkerOf<CharacterBody2D>;

inline Walker* walker(Scene& s, Vec2 pos, double radius = 15.0, double speed = 100.0, std::string name = "W") {
  return s.room->add_child(std::make_unique<Walker>(std::move(name), pos, radius, speed));
}

// The smallest distance between two walkers' centres minus their radii (negative: overlap).
template <typename W>
double min_gap(const std::vector<W*>& ws) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < ws.size(); ++i) {
    for (size_t j = i + 1; j < ws.size(); ++j) {
      const double d = ws[i]->position().distance_to(ws[j]->position());
      best = std::min(best, d - ws[i]->agent->radius() - ws[j]->agent->radius());
    }
  }
  return best;
}

}  // namespace nav_test
