// The black hole: for its alive time it pulls every monster inside its area toward its
// centre, one push of strength 5 a frame (the strength is fixed: the intensity it is given
// changes nothing). It deals no damage and has no entity.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"

namespace eng {
class Area2D;
class PhysicsBody2D;
}  // namespace eng

namespace kel {

class SkillLook;

class BlackHole : public eng::Node2D {
 public:
  static constexpr double kRadius = 320.0;
  static constexpr double kStrength = 5.0;
  BlackHole();

  double alive_time = 10.0;
  double instensity = 0.0;
  eng::Nanos age_ns = 0;
  // The monsters inside, as they came in.
  std::vector<eng::NodeRef<eng::Node2D>> targets;

  // Its position is set before.
  void setup(double seconds, double intensity);
  void _on_area_2d_body_entered(eng::PhysicsBody2D* body);
  void _on_area_2d_body_exited(eng::PhysicsBody2D* body);

  void _physics_process(double delta) override;

 private:
  eng::Area2D* area_ = nullptr;
  SkillLook* look_ = nullptr;
  bool ending_ = false;
};

std::unique_ptr<BlackHole> build_black_hole();

}  // namespace kel
