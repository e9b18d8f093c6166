/*
 * Moves a camera towards its target and works out the view centre it offers. update_follow() and
 * snap_to_target() both aim at follow_goal(), which is already clamped to the limits.
 * view_centre() clamps again, since the position can also be set directly or the zoom changed, and
 * adds the offset last. One counter shared by all cameras stamps each enabling, so a higher stamp
 * means enabled later.
 */
#include "engine/camera/virtual_camera_2d.h"

#include <cmath>

#include "engine/core/scene_tree.h"

namespace eng {
namespace {

uint64_t next_stamp() {
  static uint64_t counter = 0;
  return ++counter;
}

double clamp_axis(double c, double half, double lo, double hi) {
  // Limits 0 to 1000 with half 540: 1000 <= 1080, so the centre is 500. Clamping there would get a
  // low bound of 540 above a high one of 460.
  if (hi - lo <= 2.0 * half) return (lo + hi) * 0.5;
  return eng::clamp(c, lo + half, hi - half);
}

}  // namespace

Vec2 clamp_view_centre(Vec2 centre, Vec2 half, double left, double top, double right, double bottom) {
  return {clamp_axis(centre.x, half.x, left, right), clamp_axis(centre.y, half.y, top, bottom)};
}

VirtualCamera2D::VirtualCamera2D(std::string name) : Node2D(std::move(name)) {
  add_to_group(kGroup);
  tree_entered.connect([this] {
    if (enabled_) stamp_ = next_stamp();
  });
}

void VirtualCamera2D::set_enabled(bool on) {
  // Enabling a camera that is already enabled keeps its stamp, so it does not jump ahead in ties.
  if (on && !enabled_) stamp_ = next_stamp();
  enabled_ = on;
}

void VirtualCamera2D::set_zoom(Vec2 z) {
  // A zero or negative zoom would divide the view by nothing.
  zoom_ = {z.x > 1e-4 ? z.x : 1e-4, z.y > 1e-4 ? z.y : 1e-4};
}

void VirtualCamera2D::set_follow_smoothing(bool on, double speed) {
  smoothing_ = on;
  smoothing_speed_ = speed > 0.0 ? speed : 0.0;
}

void VirtualCamera2D::set_limits(const Rect2& r) {
  limit_left_ = r.position.x;
  limit_top_ = r.position.y;
  limit_right_ = r.end().x;
  limit_bottom_ = r.end().y;
}

void VirtualCamera2D::clear_limits() {
  limit_left_ = limit_top_ = -kNoLimit;
  limit_right_ = limit_bottom_ = kNoLimit;
}

// Needs a valid target, which both callers check first.
Vec2 VirtualCamera2D::follow_goal() const {
  Node2D* t = target_.get();
  Vec2 goal = t->global_position() + follow_offset_;
  // Aim where the view will be allowed to go, so the smoothing does not push against a
  // limit and then lag coming back.
  Vec2 size = tree() ? tree()->visible_size : Vec2{1080, 1920};
  Vec2 half{size.x * 0.5 / zoom_.x, size.y * 0.5 / zoom_.y};
  return clamp_view_centre(goal, half, limit_left_, limit_top_, limit_right_, limit_bottom_);
}

void VirtualCamera2D::update_follow(double delta) {
  if (follow_paused_ || !target_.valid()) return;
  Vec2 goal = follow_goal();
  if (!smoothing_ || smoothing_speed_ <= 0.0) {
    set_global_position(goal);
    return;
  }
  // The remaining distance shrinks by e^(-speed * delta): at speed 5, two steps of 0.1 leave e^-1,
  // about 37%, just as one of 0.2 does.
  double t = 1.0 - std::exp(-smoothing_speed_ * (delta > 0.0 ? delta : 0.0));
  set_global_position(global_position().lerp(goal, t));
}

void VirtualCamera2D::snap_to_target() {
  if (target_.valid()) set_global_position(follow_goal());
}

Vec2 VirtualCamera2D::view_centre(Vec2 view_size) const {
  Vec2 half{view_size.x * 0.5 / zoom_.x, view_size.y * 0.5 / zoom_.y};
  return clamp_view_centre(global_position(), half, limit_left_, limit_top_, limit_right_, limit_bottom_) + offset_;
}

}  // namespace eng
