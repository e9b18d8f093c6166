// A stand-in for the monsters that work hazards: a node in an operator group that records
// what the hazard asks of it and lets the test say when it arrives or throws.
#pragma once

#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "game/enemies/hazards/hazard_operator.h"

namespace enemy_test {

class FakeOperator : public eng::Node2D, public kel::HazardOperator {
 public:
  FakeOperator(const std::string& group, eng::EntityId id) : eng::Node2D("Operator"), id_(id) { add_to_group(group); }
  eng::EntityId operator_entity_id() const override { return id_; }
  bool operator_destroyed() const override { return false; }
  eng::Vec2 operator_aim_position() const override { return global_position(); }
  void move_to_target(eng::Vec2 p) override { walks.push_back(p); }
  void start_control() override { ++controls; }
  void stop_control() override { ++stops; }
  void catch_cutter() override { ++catches; }
  void start_attack() override { ++attacks; }
  void stop_attack() override { ++attack_stops; }
  // As a rider does: moved under the drone at the end of the frame, at `offset` below it.
  void hold(eng::Node2D& drone, eng::Vec2 offset, double damage) override {
    ++holds;
    held_damage = damage;
    eng::NodeRef<eng::Node2D> to(&drone);
    call_deferred([this, to, offset] {
      eng::Node2D* d = to.get();
      if (!d || !parent()) return;
      d->add_child(parent()->remove_child(this));
      set_position(offset);
    });
  }
  void unhold() override { ++unholds; }
  int holds = 0;
  int unholds = 0;
  double held_damage = 0.0;
  int attacks = 0;
  int attack_stops = 0;
  std::vector<eng::Vec2> walks;
  int controls = 0;
  int stops = 0;
  int catches = 0;

 private:
  eng::EntityId id_;
};

}  // namespace enemy_test
