// The autoplay pilot of kelvaron-sim: plays a run of the battle scene through the normal
// input actions. In a stage it moves away from the nearest monsters (and off the walls),
// toward coins lying close; between stages it opens the boxes of the rest, spends level-up
// points on the first choice offered (closing the level-up popup, and any other but the run's
// settlement panel), and then walks into the leftmost gate.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace kel {
class DreamScape;
class Runtime;
}  // namespace kel

namespace sim {

class AutoPilot {
 public:
  // Monsters nearer than this push the hero away; coins nearer than this pull it.
  static constexpr double kThreatRadius = 650.0;
  static constexpr double kCoinRadius = 500.0;
  // How much of the flight goes around the crowd rather than straight away.
  static constexpr double kCircle = 0.8;
  // How close the hero must stand to hold a box's prompt.
  static constexpr double kBoxReach = 70.0;
  // Seconds of rest before it gives up on a box and takes the gate.
  static constexpr double kRestLimit = 12.0;
  static constexpr double kDeepHealth = 1e9;

  // One decision per frame, injected as move and interaction actions.
  void step(kel::Runtime& rt, kel::DreamScape& scene, double delta);
  // Refills the hero's hit points (a timing run plays on whatever hits it).
  void keep_alive(kel::DreamScape& scene);

 private:
  eng::Vec2 fight_direction(kel::DreamScape& scene) const;
  eng::Vec2 rest_direction(kel::Runtime& rt, kel::DreamScape& scene, double delta);
  void press_move(kel::Runtime& rt, eng::Vec2 dir);
  // Level-up points on the first choice of each draw.
  void spend_points(kel::Runtime& rt);
  void hold_focus(kel::Runtime& rt, bool hold);

  eng::Vec2 last_dir_{};
  bool holding_ = false;
  double rest_time_ = 0.0;
};

}  // namespace sim
