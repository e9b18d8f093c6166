/*
 * A dot runs round a circle and its child line records where it has been. The line finds the dot
 * through parent(), so it must hang under an eng::Node2D; under another parent draw_point adds
 * nothing.
 */
#include "game/battle/playgrounds/trail_line.h"

#include <cmath>

#include "engine/render/canvas.h"

namespace kel {

namespace {
const eng::Color kTrail = eng::Color::hex(0xf2c94c);
constexpr eng::Vec2 kScreenMiddle{540, 960};
}  // namespace

TrailLine::TrailLine() : eng::Node2D("TrailLine") {}

void TrailLine::draw_point() {
  const auto* p = dynamic_cast<const eng::Node2D*>(parent());
  if (!p) return;
  if (static_cast<int>(points_.size()) > point_count) points_.erase(points_.begin());
  points_.push_back(p->global_position());
}

void TrailLine::_process(double) {
  // At the origin, so that its points are world positions whatever its parent does.
  set_global_position({});
  // A parent's rotation would otherwise turn the stored world points when they are drawn.
  set_global_rotation(0.0);
  if (is_spawn) {
    draw_point();
  } else if (!points_.empty()) {
    points_.erase(points_.begin());
  }
}

void TrailLine::_draw(eng::Canvas& c) {
  // A line needs at least two points.
  if (points_.size() >= 2) c.draw_polyline(points_, kTrail, width);
}

TrailLineDemo::TrailLineDemo() : eng::Node2D("TrailLineDemo") {
  dot_ = make_child<eng::Node2D>("Dot");
  line_ = dot_->make_child<TrailLine>();
  line_->is_spawn = true;
  dot_->set_position(kScreenMiddle + eng::Vec2{kRadius, 0});
}

void TrailLineDemo::_process(double delta) {
  // The wrap keeps the angle below one full turn; at 2 rad/s a turn takes about 3.14 s.
  angle_ = std::fmod(angle_ + delta * kTurnRate, 2.0 * M_PI);
  dot_->set_position(kScreenMiddle + eng::Vec2::from_angle(angle_) * kRadius);
}

void TrailLineDemo::_draw(eng::Canvas& c) { c.draw_circle(dot_->position(), 18, eng::colors::white); }

}  // namespace kel
