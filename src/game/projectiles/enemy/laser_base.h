// A beam that grows along its own x axis, 50 px a physics frame, until its ray meets
// something; then it ends at the meeting point, with its end marker 10 px short of it. It
// deals no damage itself.
#pragma once

#include <memory>

#include "engine/core/canvas_item.h"

namespace eng {
class RayCast2D;
}

namespace kel {

class LaserBase : public eng::Node2D {
 public:
  static constexpr double kGrowth = 50.0;  // px a physics frame
  static constexpr double kEndInset = 10.0;
  LaserBase();
  static std::unique_ptr<LaserBase> build() { return std::make_unique<LaserBase>(); }

  eng::RayCast2D* ray() const { return ray_; }
  eng::Node2D* end_marker() const { return end_; }
  // The line's second point (the first is the origin).
  eng::Vec2 line_end() const { return line_end_; }
  eng::Color color{1.0f, 0.2f, 0.3f, 0.9f};
  double width = 14.0;

  void _physics_process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  eng::RayCast2D* ray_ = nullptr;
  eng::Node2D* end_ = nullptr;
  eng::Vec2 line_end_{};
};

}  // namespace kel
