// A tree with a main loop driving its physics world, and helpers that place areas and
// bodies with one shape each under a plain 2D "room" node.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics.h"

namespace physics_test {

using namespace eng;

struct Scene {
  SceneTree tree;
  MainLoop loop{tree};
  Node2D* room = tree.root()->make_child<Node2D>("Room");
  PhysicsWorld& world = PhysicsWorld::of(tree);

  Scene() { world.attach(loop); }

  // Frames of the fixed 1/60 s step: one physics step each.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) loop.iteration(1.0 / 60.0);
  }

  template <typename T>
  T* add(std::string name, Vec2 pos, Shape2D shape, Node* parent = nullptr) {
    auto node = std::make_unique<T>(std::move(name));
    node->set_position(pos);
    node->template make_child<CollisionShape2D>("Shape", std::move(shape));
    return (parent ? parent : room)->add_child(std::move(node));
  }
  Area2D* area(std::string name, Vec2 pos, Shape2D shape = CircleShape2D{10}, Node* parent = nullptr) {
    return add<Area2D>(std::move(name), pos, std::move(shape), parent);
  }
  StaticBody2D* wall(std::string name, Vec2 pos, Shape2D shape, Node* parent = nullptr) {
    return add<StaticBody2D>(std::move(name), pos, std::move(shape), parent);
  }
  CharacterBody2D* body(std::string name, Vec2 pos, Shape2D shape = CircleShape2D{10}, Node* parent = nullptr) {
    return add<CharacterBody2D>(std::move(name), pos, std::move(shape), parent);
  }
};

inline CollisionShape2D* shape_of(Node* n) { return n->find_child_of_type<CollisionShape2D>(false); }

// Records an area's overlap signals as "<watcher> +<other>" / "<watcher> -<other>"
// ("null" for an object freed before its end was delivered).
struct EventLog {
  std::vector<std::string> lines;

  void watch(Area2D* a) {
    std::string me = a->name();
    auto name_of = [](Node* n) { return n ? n->name() : std::string("null"); };
    a->area_entered.connect([this, me, name_of](Area2D* o) { lines.push_back(me + " +" + name_of(o)); });
    a->area_exited.connect([this, me, name_of](Area2D* o) { lines.push_back(me + " -" + name_of(o)); });
    a->body_entered.connect([this, me, name_of](PhysicsBody2D* o) { lines.push_back(me + " +" + name_of(o)); });
    a->body_exited.connect([this, me, name_of](PhysicsBody2D* o) { lines.push_back(me + " -" + name_of(o)); });
  }
  std::vector<std::string> take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

}  // namespace physics_test
