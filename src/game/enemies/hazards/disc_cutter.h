// The disc cutter: a saw blade that crosses the arena. It stands 2 s after it enters and
// after every bounce; in flight it flies at 1000 px/s, and once strictly outside the bullet
// bounds while heading away from their centre it turns to the centre and stands. After a
// bounce it looks for a "CUTTER_MAN" (any of them, claimed or not), flies to his aim
// point, is caught there and waits until he throws it at the hero. Without a man it just
// bounces. Its blade hits whatever hurtbox of the hero it overlaps, again every 0.3 s.
//
// The blade lasts as long as the cutter (a blade that ended on its own would leave a
// harmless saw flying around). Each catch subscribes once to the man's throw, so a later
// throw by the same man never turns a cutter that has left him. A cutter whose man is gone
// before he throws goes back to free flight toward the centre after a pause.
#pragma once

#include <memory>

#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "game/enemies/hazards/map_hazard.h"
#include "game/projectiles/strike_node.h"

namespace kel {

// The cutter's damage area: it does not move by itself and is never used up by a hit.
// Off and on again each time another re-arm period has passed, so whatever stands in it is
// hit once more.
class CutterBlade : public StrikeNode {
 public:
  CutterBlade();
  void setup(eng::EntityId owner);
  void tick(double delta);
  int rearms() const { return rearms_; }
  void _ready() override;

 private:
  eng::Nanos rearm_ns_ = 0;
  int rearms_ = 0;
};

class DiscCutter : public MapHazard {
 public:
  static constexpr const char* kScene = "projectiles/map_atk/disc_cutter/disc_cutter";
  static constexpr const char* kManGroup = "CUTTER_MAN";
  static constexpr double kSpeed = 1000.0;        // px/s
  static constexpr double EFFECT_CD = 0.3;        // s between re-arms of the blade
  static constexpr double SLEEP_TIME = 2.0;       // s of standing
  static constexpr double PICK_UP_DIS = 20.0;     // px from the man's aim point
  static constexpr double kTurnThreshold = 0.5;   // |to centre - direction| above this turns it
  static constexpr double kBladeRadius = 60.0;

  enum class ManState { free_flight = 0, seeking = 1, flying_to_man = 2, held = 3 };

  DiscCutter();
  ~DiscCutter() override;
  static std::unique_ptr<DiscCutter> build() { return std::make_unique<DiscCutter>(); }

  void setup(double damage_value, eng::Vec2 pos) override;

  eng::Vec2 direction() const { return direction_; }
  ManState man_state() const { return state_; }
  bool standing() const { return pause_ < eng::to_nanos(SLEEP_TIME); }
  eng::Node* man() const { return man_.node(); }
  CutterBlade* blade() const { return blade_; }
  int rearms() const;

  void _ready() override;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 protected:
  void end_parts() override;

 private:
  void move_by_state(double delta);
  void on_thrown();
  void lose_man();

  eng::Vec2 direction_;
  eng::Nanos pause_ = 0;  // counted up to SLEEP_TIME
  ManState state_ = ManState::free_flight;
  OperatorClaim man_;
  bool reported_lost_man_ = false;
  double spin_ = 0.0;
  CutterBlade* blade_ = nullptr;
};

}  // namespace kel
