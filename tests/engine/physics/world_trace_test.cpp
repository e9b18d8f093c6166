// A busy little world run from a fixed seed: nodes processing (and changing the tree
// while they do), bodies sliding through walls, areas and fast shots overlapping, layers
// and switches flipping. Everything it does is written to a trace whose digest is
// stored: the order in which nodes are processed and overlaps begin and end must not
// change when the engine gets faster.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "physics_fixture.h"
#include "support/trace.h"

namespace {

using namespace physics_test;

using test_support::Trace;

std::string fixed(Vec2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f,%.3f", v.x, v.y);
  return buf;
}

struct World;

// A node that logs its visits and, on some of them, changes the world around it.
class Actor : public Node2D {
 public:
  Actor(std::string name, World* w) : Node2D(std::move(name)), world_(w) {}
  void _process(double) override;
  void _physics_process(double) override;

 private:
  World* world_;
};

// Slides towards a point through the walls and reports where it got.
class Runner : public CharacterBody2D {
 public:
  Runner(std::string name, Vec2 goal, Trace* t) : CharacterBody2D(std::move(name)), goal_(goal), trace_(t) {}
  void _physics_process(double) override {
    set_velocity(global_position().direction_to(goal_) * 240.0);
    move_and_slide();
    trace_->add("run " + name() + " " + fixed(global_position()) + " " + std::to_string(get_slide_collision_count()));
    if (global_position().distance_to(goal_) < 20) goal_ = Vec2{600, 600} - goal_;
  }

 private:
  Vec2 goal_;
  Trace* trace_;
};

struct World {
  Scene s;
  Trace trace;
  EventLog events;
  Rng rng{2024};
  std::vector<NodeRef<Node2D>> holders;
  std::vector<NodeRef<Actor>> actors;
  int made = 0;

  Actor* make_actor(Node* parent) {
    auto* a = parent->add_child(std::make_unique<Actor>("n" + std::to_string(made++), this));
    a->set_position({rng.randf_range(0, 600), rng.randf_range(0, 600)});
    if (rng.randf() < 0.5) {
      // Some actors carry an area, so that moving them moves what they overlap.
      auto* area = a->make_child<Area2D>("hit" + a->name());
      area->make_child<CollisionShape2D>("Shape", CircleShape2D{rng.randf_range(8, 30)});
      area->set_collision_layer(1u << (made % 3));
      area->set_collision_mask(static_cast<uint32_t>(rng.randi_range(1, 7)));
      events.watch(area);
    }
    actors.push_back(NodeRef<Actor>(a));
    return a;
  }

  Actor* any_actor() {
    for (int tries = 0; tries < 4; ++tries) {
      auto& r = actors[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(actors.size()) - 1))];
      if (Actor* a = r.get()) return a;
    }
    return nullptr;
  }

  void change_something(Actor* me) {
    const double roll = rng.randf();
    if (roll < 0.30) {
      me->translate({rng.randf_range(-15, 15), rng.randf_range(-15, 15)});
    } else if (roll < 0.34) {
      me->rotate(rng.randf_range(-1, 1));
    } else if (roll < 0.38) {
      if (Node2D* h = holders[static_cast<size_t>(rng.randi_range(0, 3))].get()) h->translate({rng.randf_range(-8, 8), 0});
    } else if (roll < 0.40) {
      if (Node2D* h = holders[static_cast<size_t>(rng.randi_range(0, 3))].get()) {
        h->set_scale(Vec2{1, 1} * rng.randf_range(0.8, 1.2));
      }
    } else if (roll < 0.44) {
      if (Actor* other = any_actor()) other->set_process(!other->is_processing());
    } else if (roll < 0.48) {
      if (Actor* other = any_actor()) other->set_physics_process(!other->is_physics_processing());
    } else if (roll < 0.50) {
      if (Node2D* h = holders[static_cast<size_t>(rng.randi_range(0, 3))].get()) {
        h->set_process_mode(h->process_mode() == ProcessMode::Disabled ? ProcessMode::Inherit : ProcessMode::Disabled);
      }
    } else if (roll < 0.53) {
      if (Actor* other = any_actor(); other && other != me) other->queue_free();
    } else if (roll < 0.56) {
      make_actor(holders[static_cast<size_t>(rng.randi_range(0, 3))].get());
    } else if (roll < 0.58) {
      // Straight out of the tree and into another holder, during the walk.
      Actor* other = any_actor();
      Node* to = holders[static_cast<size_t>(rng.randi_range(0, 3))].get();
      if (other && other != me && other->parent() && to && other->parent() != to) {
        std::unique_ptr<Node> taken = other->parent()->remove_child(other);
        to->add_child(std::move(taken));
      }
    } else if (roll < 0.60) {
      if (auto* area = me->find_child_of_type<Area2D>(false)) area->set_monitoring(!area->monitoring());
    } else if (roll < 0.62) {
      if (auto* area = me->find_child_of_type<Area2D>(false)) {
        area->set_collision_layer(area->collision_layer() ^ 2u);
      }
    } else if (roll < 0.64) {
      if (auto* area = me->find_child_of_type<Area2D>(false)) {
        CollisionShape2D* sh = shape_of(area);
        sh->set_position(sh->position() + Vec2{rng.randf_range(-10, 10), 0});
      }
    }
  }

  void run(int frames) {
    for (int i = 0; i < 4; ++i) {
      auto* h = s.room->make_child<Node2D>("h" + std::to_string(i));
      h->set_position({i * 10.0, 0});
      holders.push_back(NodeRef<Node2D>(h));
    }
    for (int i = 0; i < 40; ++i) make_actor(holders[static_cast<size_t>(i % 4)].get());
    // Walls the runners slide along, and fast shots that only a swept test catches.
    for (int i = 0; i < 6; ++i) {
      s.wall("w" + std::to_string(i), {100.0 + 80 * i, 300}, RectangleShape2D{{10, 200}});
    }
    for (int i = 0; i < 3; ++i) {
      auto runner = std::make_unique<Runner>("r" + std::to_string(i), Vec2{580.0 - 200 * i, 580}, &trace);
      runner->set_position({20.0 + 30 * i, 20});
      runner->make_child<CollisionShape2D>("Shape", CircleShape2D{12});
      s.room->add_child(std::move(runner));
    }
    std::vector<NodeRef<Area2D>> shots;
    for (int i = 0; i < 5; ++i) {
      Area2D* shot = s.area("shot" + std::to_string(i), {0, 100.0 + 90 * i}, CircleShape2D{3});
      shot->set_continuous(true);
      shot->set_collision_mask(7);
      events.watch(shot);
      shots.push_back(NodeRef<Area2D>(shot));
    }
    s.frames(1);
    for (int f = 0; f < frames; ++f) {
      trace.add("frame " + std::to_string(f));
      for (auto& r : shots) {
        if (Area2D* shot = r.get()) {
          shot->translate({97, 0});
          if (shot->position().x > 650) shot->set_position({0, shot->position().y});
        }
      }
      s.frames(1);
      for (std::string& e : events.take()) trace.add(std::move(e));
      if (f % 10 == 0) {
        std::optional<RayResult> hit = s.world.intersect_ray({0, 300}, {600, 300}, UINT32_MAX, {}, true, true);
        trace.add("ray " + (hit && hit->get_collider() ? hit->get_collider()->name() : std::string("none")));
      }
    }
  }
};

void Actor::_process(double) {
  world_->trace.add("p " + name());
  if (world_->rng.randf() < 0.2) world_->change_something(this);
}

void Actor::_physics_process(double) {
  world_->trace.add("f " + name());
  if (world_->rng.randf() < 0.2) world_->change_something(this);
}

TEST(WorldTrace, ProcessingAndOverlapsHappenInTheStoredOrder) {
  World w;
  w.run(240);
  // Recorded from the engine as it was before walks, transforms and placement were
  // cached; a different digest means a change in what happens or in its order.
  EXPECT_EQ(w.trace.lines.size(), 8447u);
  EXPECT_EQ(w.trace.digest(), 3467893253194677103u);
  w.trace.write_if_asked();
}

}  // namespace
