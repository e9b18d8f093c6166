// The drone: it waits 1 s, then crosses the arena sideways at 1000 px/s (away from the side
// of the room centre it stands on) and leaves after 3600 px. On its way it claims a free
// "UAV_MAN", flies to him, picks him up to hang 160 px below it and chases the hero from
// then on, its speed ramping from 400 px/s by 0.5 a frame to 600 px/s, while he throws from
// under it. When its rider is gone it crosses and leaves, and never takes another. Its body
// hurts the hero once per touch.
//
// The rider is a child of the drone while held; a drone that ends with its rider still
// under it (the stage's end) hands him back to the field rather than taking him along.
#pragma once

#include <memory>

#include "engine/core/clock.h"
#include "game/enemies/hazards/map_hazard.h"

namespace kel {

class Hitbox;

class Uav : public MapHazard {
 public:
  static constexpr const char* kScene = "projectiles/map_atk/uav/uav";
  static constexpr const char* kManGroup = "UAV_MAN";
  static constexpr double wait_time = 1.0;           // s before it sets off
  static constexpr double Speed = 1000.0;            // px/s crossing and fetching
  static constexpr double Normal_Distance = 3600.0;  // px crossed before it leaves
  static constexpr double PICK_UP_DIS = 20.0;        // px
  static constexpr double kStartCombineSpeed = 400.0;  // px/s chasing with a rider, at first
  static constexpr double kMaxCombineSpeed = 600.0;
  static constexpr double kCombineRamp = 0.5;  // px/s more per frame
  static constexpr double kTilt = 0.1;         // rad while crossing
  static constexpr double kBodyRadius = 56.0;
  static constexpr eng::Vec2 kHoldOffset{0, 160};   // the rider below the drone
  static constexpr eng::Vec2 kChaseOffset{0, -80};  // above the hero's aim point

  enum class State { free = 0, fetching = 1, carrying = 2 };

  Uav();
  ~Uav() override;
  static std::unique_ptr<Uav> build() { return std::make_unique<Uav>(); }

  State state() const { return state_; }
  bool crossing() const { return crossing_; }
  eng::Vec2 direction() const { return direction_; }
  double crossed() const { return crossed_; }
  double combine_speed() const { return combine_speed_; }
  bool no_change() const { return no_change_; }
  eng::Node* target() const { return target_.node(); }
  Hitbox* hitbox() const { return hitbox_; }

  void _ready() override;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 protected:
  void end_parts() override;

 private:
  void free_flight(double delta);
  void fetch(double delta);
  void carry(double delta);
  // The rider's node is gone: back to waiting (which sets off at once).
  bool check_target(bool no_change);
  void drop_rider();

  State state_ = State::free;
  bool crossing_ = false;
  eng::Nanos counter_ = 0;
  eng::Vec2 direction_{1, 0};
  double crossed_ = 0.0;
  double combine_speed_ = kStartCombineSpeed;
  bool no_change_ = false;
  OperatorClaim target_;
  Hitbox* hitbox_ = nullptr;
  double spin_ = 0.0;
  bool reported_lost_ = false;
};

}  // namespace kel
