// The laser emitter: fires a bolt from each of its four muzzles, outward, every 5 s, through
// every state until the stage ends. It claims a "LASER_MAN" and calls him over; once he has
// arrived and works the controls it turns 0.01 rad per frame, so its lines of fire sweep the
// arena. When his node is gone it stops turning and looks for another; when the emitter ends
// it gives its man back.
#pragma once

#include <array>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "game/enemies/hazards/map_hazard.h"

namespace kel {

class LaserEmitter : public MapHazard {
 public:
  static constexpr const char* kScene = "projectiles/map_atk/laser_emitter/laser_emitter";
  static constexpr const char* kManGroup = "LASER_MAN";
  static constexpr double SHOOT_CD = 5.0;        // s between volleys
  static constexpr double kDistance = 2000.0;    // px a bolt flies
  static constexpr double kRotateSpeed = 0.01;   // rad per frame while manned
  static constexpr double kMuzzle = 70.0;        // px from the centre to each muzzle

  LaserEmitter();
  ~LaserEmitter() override;
  static std::unique_ptr<LaserEmitter> build() { return std::make_unique<LaserEmitter>(); }

  bool on() const { return on_; }
  void set_on(bool v) { on_ = v; }
  bool claimed() const { return target_.held(); }
  eng::Node* target() const { return target_.node(); }
  int volleys() const { return volleys_; }
  // The muzzles' places now.
  std::array<eng::Vec2, 4> muzzles() const;

  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 protected:
  void end_parts() override;

 private:
  void fire();
  void on_arrived();
  void release();

  std::array<eng::Node2D*, 4> markers_{};
  bool on_ = false;
  OperatorClaim target_;
  eng::Nanos shot_ = 0;
  int volleys_ = 0;
  bool reported_lost_ = false;
};

}  // namespace kel
