// A jittering line that follows a moving object: the owner appends its position every frame,
// older points shake harder, and once stopped the line fades out and frees itself. Its
// points are kept in world coordinates, so the owner's turning does not swing the line.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/signal.h"

namespace kel {

class BaseTrail : public eng::Node2D {
 public:
  BaseTrail();

  bool limited_lifetime = false;  // stop (fade out) at once when ready
  int max_points = 50;            // 0 or less: no limit
  double wildness = 3.0;
  double min_spawn_distance = 5.0;  // px
  eng::Vec2 gravity{};
  eng::Color color_new{1.0f, 0.85f, 0.4f, 0.9f};  // the newest end of the line
  eng::Color color_old{0.5f, 0.5f, 0.5f, 0.2f};   // the oldest end
  double lifetime_min = 0.8;                      // s, bounds of the fade
  double lifetime_max = 1.0;
  double tick_speed = 0.05;  // s between jitter steps
  double wild_speed = 0.1;
  double width = 6.0;
  bool stopped = false;

  eng::Signal<> trail_stopped;

  // Adds a point (global) at `at_pos` (-1: the end) unless it is too close to the last one;
  // past the limit the oldest goes first.
  void apppend_point(eng::Vec2 point_pos, int at_pos = -1);
  void stop();
  std::span<const eng::Vec2> points() const { return std::span(points_).subspan(first_); }
  // One entry more than there are points: entry i belongs to point i (0 the oldest).
  std::span<const double> point_ages() const { return std::span(point_age_).subspan(first_); }
  // The line's opacity while it fades (1 until stopped).
  double alpha() const { return alpha_; }

  void _ready() override;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  void jitter(double delta);

  // The live points and ages start at first_: past the limit the oldest is dropped by
  // moving first_, and the dropped points are erased a run at a time, not shifted out one
  // point a frame.
  std::vector<eng::Vec2> points_;
  std::vector<double> point_age_{0.0};
  size_t first_ = 0;
  std::vector<eng::Vec2> local_;  // drawing scratch, kept to spare an allocation a frame
  // Held so that a freed trail leaves no slot behind on the hub's signal, which is only
  // swept when it fires (once a run) while every shot's own connection scans it.
  eng::ScopedConnection reset_conn_;
  double tick_ = 0.0;
  double fade_time_ = 0.0;
  double fade_left_ = 0.0;
  double alpha_ = 1.0;
  bool ended_ = false;
};

std::unique_ptr<BaseTrail> build_base_trail();

}  // namespace kel
