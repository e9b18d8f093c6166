#include "game/projectiles/enemy/base_trail.h"

#include <cmath>

#include "engine/core/rng.h"
#include "engine/render/canvas.h"
#include "game/combat/combat_context.h"
#include "game/core/event_bus.h"

namespace kel {

namespace {
// Past the limit, dropped points are erased in runs of this many rather than one a frame.
constexpr size_t kDropRun = 8;
}  // namespace

BaseTrail::BaseTrail() : eng::Node2D("base_trail") {}

void BaseTrail::_ready() {
  points_.clear();
  point_age_.assign(1, 0.0);
  first_ = 0;
  // A trail fills up to its limit within a second: room for it (and a dropped run) at
  // once, not by doubling.
  if (max_points > 0) {
    points_.reserve(static_cast<size_t>(max_points) + 1 + kDropRun);
    point_age_.reserve(static_cast<size_t>(max_points) + 2 + kDropRun);
  }
  if (limited_lifetime) stop();
  if (EventBus* bus = combat::bus()) reset_conn_ = bus->game_reset.connect(this, [this] { stop(); });
}

void BaseTrail::apppend_point(eng::Vec2 point_pos, int at_pos) {
  const auto live = [this] { return static_cast<int>(points_.size() - first_); };
  if (max_points > 0 && live() > max_points) {
    if (++first_ == kDropRun) {
      const auto dropped = static_cast<std::ptrdiff_t>(first_);
      points_.erase(points_.begin(), points_.begin() + dropped);
      point_age_.erase(point_age_.begin(), point_age_.begin() + dropped);
      first_ = 0;
    }
  }
  if (live() > 0 && points_.back().distance_to(point_pos) < min_spawn_distance) return;
  point_age_.push_back(0.0);
  if (at_pos < 0 || at_pos >= live()) {
    points_.push_back(point_pos);
  } else {
    points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(first_) + at_pos, point_pos);
  }
}

void BaseTrail::stop() {
  if (stopped) return;
  stopped = true;
  fade_time_ = eng::global_rng().randf_range(lifetime_min, lifetime_max);
  fade_left_ = fade_time_;
}

void BaseTrail::jitter(double delta) {
  tick_ += delta;
  if (tick_ <= tick_speed) return;
  tick_ = 0.0;
  eng::Rng& rng = eng::global_rng();
  // Read once: the draws are calls the compiler cannot see through, so it would reload
  // every member for each point.
  const double ws = wild_speed;
  const double wild_scale = wildness;
  const eng::Vec2 fall = gravity;
  const double aging = 5.0 * delta;
  eng::Vec2* const pts = points_.data();
  double* const ages = point_age_.data();
  for (size_t i = first_, n = points_.size(); i < n; ++i) {
    ages[i] += aging;
    const eng::Vec2 wild{rng.randf_range(-ws, ws), rng.randf_range(-ws, ws)};
    pts[i] += fall + wild * (wild_scale * ages[i]);
  }
}

void BaseTrail::_process(double delta) {
  if (ended_) return;
  jitter(delta);
  if (!stopped) return;
  fade_left_ -= delta;
  // Circular easing: most of the fade happens at first.
  const double x = std::clamp(1.0 - fade_left_ / fade_time_, 0.0, 1.0);
  alpha_ = 1.0 - std::sqrt(1.0 - (1.0 - x) * (1.0 - x));
  if (fade_left_ > 0) return;
  ended_ = true;
  alpha_ = 0.0;
  trail_stopped.emit();
  queue_free();
}

void BaseTrail::_draw(eng::Canvas& c) {
  const std::span<const eng::Vec2> pts = points();
  if (pts.size() < 2 || alpha_ <= 0) return;
  local_.resize(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) local_[i] = to_local(pts[i]);
  const auto a = static_cast<float>(alpha_);
  // The old half faint and thin, the new half bright: a gradient in two strokes.
  const size_t mid = local_.size() / 2;
  c.draw_polyline(std::span<const eng::Vec2>(local_.data(), mid + 1), color_old.with_alpha(color_old.a * a),
                  width * 0.6);
  c.draw_polyline(std::span<const eng::Vec2>(local_.data() + mid, local_.size() - mid),
                  color_new.with_alpha(color_new.a * a), width);
}

std::unique_ptr<BaseTrail> build_base_trail() { return std::make_unique<BaseTrail>(); }

}  // namespace kel
