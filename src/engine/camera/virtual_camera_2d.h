// Cameras: virtual cameras placed in the world, and the host that picks one of them
// each frame and turns it into the tree's world-to-screen transform. A virtual camera
// follows a target (optionally smoothed) with a zoom, inside limits; the enabled camera
// with the highest priority wins (ties go to the one enabled last), so raising a
// camera's priority takes over the view and dropping it hands the view back. Shakes are
// an offset the host adds on top of whichever camera wins.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"

namespace eng {

class VirtualCamera2D : public Node2D {
 public:
  // Every virtual camera is in this group; the host reads it.
  static constexpr const char* kGroup = "_virtual_cameras";
  // No limit on a side unless one is set.
  static constexpr double kNoLimit = 10000000.0;

  explicit VirtualCamera2D(std::string name = "VirtualCamera2D");

  int priority() const { return priority_; }
  void set_priority(int p) { priority_ = p; }

  bool is_enabled() const { return enabled_; }
  // Enabling counts as the latest for ties, as does entering the tree enabled.
  void set_enabled(bool on);
  uint64_t enabled_stamp() const { return stamp_; }

  // Above 1 magnifies (zoom 2 shows half as much of the world); each axis above 0.
  Vec2 zoom() const { return zoom_; }
  void set_zoom(Vec2 z);

  // Added to the view centre after the limits, in world units, so it can look past them.
  Vec2 offset() const { return offset_; }
  void set_offset(Vec2 o) { offset_ = o; }

  // --- following
  void set_follow_target(NodeRef<Node2D> target) { target_ = target; }
  void set_follow_target(Node2D* target) { target_ = NodeRef<Node2D>(target); }
  Node2D* follow_target() const { return target_.get(); }
  // Where the camera sits relative to its target.
  Vec2 follow_offset() const { return follow_offset_; }
  void set_follow_offset(Vec2 o) { follow_offset_ = o; }
  // Smoothing eases the camera towards its target: `speed` is how fast the remaining
  // distance shrinks (about 1 - e^(-speed) of it per second), the same at any frame rate.
  void set_follow_smoothing(bool on, double speed = 5.0);
  bool follow_smoothing() const { return smoothing_; }
  double follow_smoothing_speed() const { return smoothing_speed_; }
  // A camera whose following is paused stays where it is.
  void set_follow_paused(bool paused) { follow_paused_ = paused; }
  bool is_follow_paused() const { return follow_paused_; }

  // --- limits: the edges of the world the view may show
  double limit_left() const { return limit_left_; }
  double limit_top() const { return limit_top_; }
  double limit_right() const { return limit_right_; }
  double limit_bottom() const { return limit_bottom_; }
  void set_limit_left(double v) { limit_left_ = v; }
  void set_limit_top(double v) { limit_top_ = v; }
  void set_limit_right(double v) { limit_right_ = v; }
  void set_limit_bottom(double v) { limit_bottom_ = v; }
  void set_limits(const Rect2& r);
  void clear_limits();

  // How long the host takes to move the view onto this camera when it takes over;
  // 0 cuts at once.
  double blend_time() const { return blend_time_; }
  void set_blend_time(double s) { blend_time_ = s > 0.0 ? s : 0.0; }

  // One step of following (the host calls it every frame for every enabled camera).
  void update_follow(double delta);
  // Straight onto the target, skipping the smoothing.
  void snap_to_target();

  // The centre of the view this camera gives for a view of `view_size` design pixels:
  // its position kept inside the limits, then its offset.
  Vec2 view_centre(Vec2 view_size) const;

 private:
  Vec2 follow_goal() const;

  NodeRef<Node2D> target_;
  Vec2 zoom_{1, 1};
  Vec2 offset_;
  Vec2 follow_offset_;
  double smoothing_speed_ = 5.0;
  double limit_left_ = -kNoLimit;
  double limit_top_ = -kNoLimit;
  double limit_right_ = kNoLimit;
  double limit_bottom_ = kNoLimit;
  double blend_time_ = 0.0;
  uint64_t stamp_ = 0;
  int priority_ = 0;
  bool enabled_ = true;
  bool smoothing_ = false;
  bool follow_paused_ = false;
};

// Keeps a view centre inside limits for a view of half-size `half` (world units). A view
// wider than the limits is centred between them.
Vec2 clamp_view_centre(Vec2 centre, Vec2 half, double left, double top, double right, double bottom);

}  // namespace eng
