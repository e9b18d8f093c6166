// A pipe cover: it lies where it was placed until the hero walks over it, then follows 80 px
// above the hero's aim point (at most 1000 px/s) until it is carried into a nuclear pipe,
// where it hides. Knocked off, it flies 600 px toward the room centre at 600 px/s and lies
// again. The hero carries at most one cover; a cover that hides or goes away always lets go
// of its carrier. It has no entity. Touches are tested by distance (a handful of objects).
#pragma once

#include <memory>

#include "engine/core/handle.h"
#include "game/enemies/hazards/map_hazard.h"

namespace kel {

class PipeCover : public MapHazard {
 public:
  static constexpr const char* kScene = "projectiles/map_atk/nuclear_pipe/pipe_cover";
  static constexpr const char* kGroup = "PIPE_COVER";
  static constexpr double kSpeed = 1000.0;     // px/s following the carrier
  static constexpr double kHitSpeed = 600.0;   // px/s flying off
  static constexpr double kHitDistance = 600.0;
  static constexpr double kCarryHeight = 80.0;
  static constexpr double kPickRadius = 70.0;  // px from the hero's body

  PipeCover();
  ~PipeCover() override;
  static std::unique_ptr<PipeCover> build() { return std::make_unique<PipeCover>(); }

  // Position only.
  void setup(double damage_value, eng::Vec2 pos) override;

  eng::Node* master_node() const { return master_.get(); }
  bool area_on() const { return area_on_; }
  double distance() const { return distance_; }
  eng::Vec2 dir() const { return dir_; }

  // The pipe took it: it lets go of its carrier, its area goes off and it hides.
  void to_hide();
  // Knocked off at `pos`: it flies toward the room centre, its area off until it lands.
  void hit(eng::Vec2 pos);
  // It goes away for good (a boss's rage), letting go of its carrier.
  void destroy_cover();
  // Whether some cover follows `hero` now.
  static bool carrying(eng::Node& hero);

  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;
  void _exit_tree() override;

 private:
  void release_carrier();
  eng::NodeRef<eng::Node> master_;
  eng::Vec2 dir_;
  double distance_ = 0.0;
  bool area_on_ = true;
};

}  // namespace kel
