// A nuclear pipe: it sits in one of four edge slots (left edge upper half, bottom edge left
// and right halves, right edge upper half) and leaks a pool of nuclear water, made 1.5 s
// after it enters and grown every 1.5 s after. A pipe cover carried into its mouth plugs it:
// the water stays as it is, and the pipe claims a "NUCLEAR_MAN", who walks over and hammers
// for 2 s, which knocks the cover off and lets the leak resume. The pipe has no entity; the
// damage is its water's.
//
// Slots are reserved when a pipe is set up, not when it enters, so the delayed pipes of one
// batch never draw the same slot; a pipe set up with every slot taken ends as it enters
// (logged once). Every way the claim on an operator ends gives him back: his man-hours
// over, the pipe reopened by a rage, another cover plugging it, the pipe ending.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "game/enemies/hazards/map_hazard.h"

namespace kel {

class NuclearWater;
class PipeCover;

class NuclearPipe : public MapHazard {
 public:
  static constexpr const char* kScene = "projectiles/map_atk/nuclear_pipe/nuclear_pipe";
  static constexpr const char* kGroup = "NUCLEAR_PIPE";
  static constexpr const char* kManGroup = "NUCLEAR_MAN";
  static constexpr double expand_cd = 1.5;  // s per growth step
  static constexpr double atk_time = 2.0;   // s of hammering
  static constexpr double kMouth = 60.0;    // px from the pipe to its mouth
  static constexpr double kPlugRadius = 70.0;

  enum class State { leaking = 0, plugged = 1, walking = 2, hammering = 3 };

  NuclearPipe();
  ~NuclearPipe() override;
  static std::unique_ptr<NuclearPipe> build() { return std::make_unique<NuclearPipe>(); }

  // Takes a free edge slot and the damage; `pos` is not used.
  void setup(double damage_value, eng::Vec2 pos) override;

  int pos_type() const { return pos_type_; }
  State state() const { return state_; }
  NuclearWater* water() const;
  eng::Node* target() const { return target_.node(); }
  PipeCover* cover() const;
  eng::Vec2 fire_pos() const;
  eng::Vec2 hit_pos() const;

  void stop_water();
  void continue_water();
  // Reopens the pipe at once; its cover goes away and its operator is given back.
  void break_cover();
  // A cover came into the mouth.
  void plug_with(PipeCover& cover);

  void _ready() override;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 protected:
  void end_parts() override;

 private:
  void release_operator();
  void lose_operator();
  void on_arrived();
  void leak();

  int pos_type_ = -1;
  State state_ = State::leaking;
  eng::Nanos counter_ = 0;
  eng::NodeRef<eng::Node> water_;
  eng::NodeRef<eng::Node> cover_;
  OperatorClaim target_;
  eng::Node2D* fire_pos_ = nullptr;
  eng::Node2D* hit_pos_ = nullptr;
  bool reported_lost_ = false;
};

}  // namespace kel
