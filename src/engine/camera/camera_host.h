// The camera host of a tree: each frame it steps the following of every enabled virtual
// camera, picks the winner (highest priority; ties to the one enabled last), optionally
// blends onto a new winner, and writes SceneTree::canvas_transform so that the view's
// centre is the middle of the design view at the winner's zoom. On top it adds a view
// offset the game sets and the offset of its own shakes. One host per tree.
#pragma once

#include <string>
#include <string_view>

#include "engine/camera/camera_shake.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace eng {

class CameraHost : public Node {
 public:
  // Hosts join this group; shake_cameras() shakes every member.
  static constexpr const char* kGroup = "camera_hosts";

  explicit CameraHost(std::string name = "CameraHost");

  // The host of a tree (the first one that joined), or null.
  static CameraHost* of(SceneTree& tree);

  // The frame's work; _process calls it. A host driven from elsewhere (after the tweens,
  // say) turns its own processing off and calls this.
  void update(double delta);
  void _process(double delta) override { update(delta); }

  // The camera that won the last update, or null.
  VirtualCamera2D* current_camera() const { return current_.get(); }
  // Emitted when the winner changes (null when no camera is left).
  Signal<VirtualCamera2D*> camera_changed;

  // A paused host holds the view where it is: cameras stop following and the winner is
  // not re-picked. Offsets and shakes still move the picture.
  void set_follow_paused(bool paused) { follow_paused_ = paused; }
  bool is_follow_paused() const { return follow_paused_; }

  // Edges of the world the view may show, whatever camera wins (none by default).
  void set_limits(const Rect2& r);
  void set_limit_left(double v) { limit_left_ = v; }
  void set_limit_top(double v) { limit_top_ = v; }
  void set_limit_right(double v) { limit_right_ = v; }
  void set_limit_bottom(double v) { limit_bottom_ = v; }
  void clear_limits();
  double limit_left() const { return limit_left_; }
  double limit_top() const { return limit_top_; }
  double limit_right() const { return limit_right_; }
  double limit_bottom() const { return limit_bottom_; }

  // An offset added after the limits, in world units (the game's own shake writes it).
  void set_view_offset(Vec2 o) { view_offset_ = o; }
  Vec2 view_offset() const { return view_offset_; }
  // A zoom multiplied onto the winner's (the game's battle camera zooms the whole view);
  // the limits hold for the zoomed view. Each axis above 0.
  void set_zoom_scale(Vec2 z);
  Vec2 zoom_scale() const { return zoom_scale_; }

  // --- shakes
  ShakePresets& shake_presets() { return presets_; }
  CameraShake& shaker() { return shake_; }
  // False (and a warning) for an unknown preset.
  bool shake(std::string_view preset);
  void shake(const ShakePreset& preset) { shake_.start(preset); }

  // --- the view as last written
  // World point at the middle of the screen, shakes and offsets included.
  Vec2 view_centre() const { return centre_; }
  Vec2 view_zoom() const { return zoom_; }
  // The part of the world on screen.
  Rect2 visible_rect() const;
  Vec2 screen_to_world(Vec2 screen) const;
  Vec2 world_to_screen(Vec2 world) const;
  bool is_blending() const { return blend_duration_ > 0; }

 private:
  VirtualCamera2D* pick() const;
  void write_transform();

  NodeRef<VirtualCamera2D> current_;
  ShakePresets presets_;
  CameraShake shake_;
  Vec2 base_centre_{540, 960};
  Vec2 base_zoom_{1, 1};
  Vec2 centre_{540, 960};
  Vec2 zoom_{1, 1};
  Vec2 view_offset_;
  Vec2 zoom_scale_{1, 1};
  Vec2 blend_from_centre_;
  Vec2 blend_from_zoom_{1, 1};
  // Counted in whole nanoseconds: summed frame times in a double fall short of the end.
  Nanos blend_elapsed_ = 0;
  Nanos blend_duration_ = 0;
  double limit_left_ = -VirtualCamera2D::kNoLimit;
  double limit_top_ = -VirtualCamera2D::kNoLimit;
  double limit_right_ = VirtualCamera2D::kNoLimit;
  double limit_bottom_ = VirtualCamera2D::kNoLimit;
  bool has_view_ = false;
  bool follow_paused_ = false;
};

// Starts the named preset on every camera host of the tree; the number of hosts shaken.
int shake_cameras(SceneTree& tree, std::string_view preset);
int shake_cameras(SceneTree& tree, const ShakePreset& preset);

}  // namespace eng
