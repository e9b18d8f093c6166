// The trail line of the developer playgrounds ("playgrounds/trail_line"): a line of points
// kept in world coordinates. While `is_spawn` is set it appends its parent's position every
// frame and keeps at most `point_count` points (the oldest go first); otherwise it drops
// its oldest point each frame until it is empty. The scene path opens it under a dot that
// circles the screen, so that the trail can be watched.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/canvas_item.h"

namespace eng {
class SceneRegistry;
}

namespace kel {

class TrailLine : public eng::Node2D {
 public:
  static constexpr const char* kPath = "playgrounds/trail_line";
  TrailLine();

  int point_count = 10;
  bool is_spawn = false;
  double width = 8.0;

  // Appends the parent's position, the oldest point dropped first when more than
  // `point_count` are held.
  void draw_point();
  const std::vector<eng::Vec2>& points() const { return points_; }

  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  std::vector<eng::Vec2> points_;
};

// The trail's scene: a dot circling the middle of the screen with a trail line behind it.
class TrailLineDemo : public eng::Node2D {
 public:
  static constexpr double kRadius = 300.0;   // px
  static constexpr double kTurnRate = 2.0;   // rad/s
  TrailLineDemo();
  TrailLine* line() const { return line_; }
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  eng::Node2D* dot_ = nullptr;
  TrailLine* line_ = nullptr;
  double angle_ = 0.0;
};

}  // namespace kel
