/*
 * Turns the enabled virtual cameras of the scene into one view and writes it to the scene tree's
 * canvas transform. Each update lets the cameras follow, picks one, blends towards it if it asks
 * for that, clamps the centre to the limits, then adds offset and shake. The clamped base_centre_
 * and base_zoom_ carry over between frames, while centre_ and zoom_ are derived from them and
 * serve the screen and world conversions. Hosts are found through their group.
 */
#include "engine/camera/camera_host.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace eng {

CameraHost::CameraHost(std::string name) : Node(std::move(name)) { add_to_group(kGroup); }

CameraHost* CameraHost::of(SceneTree& tree) { return dynamic_cast<CameraHost*>(tree.get_first_node_in_group(kGroup)); }

void CameraHost::set_limits(const Rect2& r) {
  limit_left_ = r.position.x;
  limit_top_ = r.position.y;
  limit_right_ = r.end().x;
  limit_bottom_ = r.end().y;
}

void CameraHost::set_zoom_scale(Vec2 z) {
  // A zero or negative zoom would divide the view by nothing.
  zoom_scale_ = {z.x > 1e-4 ? z.x : 1e-4, z.y > 1e-4 ? z.y : 1e-4};
}

void CameraHost::clear_limits() {
  limit_left_ = limit_top_ = -VirtualCamera2D::kNoLimit;
  limit_right_ = limit_bottom_ = VirtualCamera2D::kNoLimit;
}

// The highest priority wins, and among equals the one with the larger enabled stamp. On a full tie
// the first in group order stays; null when no camera is enabled.
VirtualCamera2D* CameraHost::pick() const {
  VirtualCamera2D* best = nullptr;
  for (Node* n : tree()->get_nodes_in_group(VirtualCamera2D::kGroup)) {
    auto* c = dynamic_cast<VirtualCamera2D*>(n);
    if (!c || !c->is_enabled()) continue;
    if (!best || c->priority() > best->priority() ||
        (c->priority() == best->priority() && c->enabled_stamp() > best->enabled_stamp())) {
      best = c;
    }
  }
  return best;
}

void CameraHost::update(double delta) {
  SceneTree* t = tree();
  if (!t) return;
  // A negative step would run a blend backwards.
  if (delta < 0.0) delta = 0.0;
  const Vec2 size = t->visible_size;
  // Before any camera has given a view, the centre is half the screen at zoom 1, so without
  // offset, shake or extra zoom world and screen coordinates agree.
  if (!has_view_) {
    base_centre_ = size * 0.5;
    base_zoom_ = {1, 1};
  }
  if (!follow_paused_) {
    for (Node* n : t->get_nodes_in_group(VirtualCamera2D::kGroup)) {
      auto* c = dynamic_cast<VirtualCamera2D*>(n);
      if (c && c->is_enabled()) c->update_follow(delta);
    }
    VirtualCamera2D* best = pick();
    NodeRef<VirtualCamera2D> best_ref(best);
    if (!(best_ref == current_)) {
      // The first camera cuts in, as there is no view to blend from. A switch in mid-blend starts
      // from the view reached so far, so the picture does not jump.
      if (best && has_view_ && best->blend_time() > 0.0) {
        blend_from_centre_ = base_centre_;
        blend_from_zoom_ = base_zoom_;
        blend_elapsed_ = 0;
        blend_duration_ = to_nanos(best->blend_time());
      } else {
        blend_duration_ = 0;
      }
      current_ = best_ref;
      camera_changed.emit(best);
    }
    // A listener may have freed the camera it was told about.
    if (VirtualCamera2D* c = current_.get()) {
      Vec2 goal = c->view_centre(size);
      Vec2 zoom = c->zoom();
      if (blend_duration_ > 0) {
        blend_elapsed_ += to_nanos(delta);
        double u = blend_elapsed_ >= blend_duration_
                       ? 1.0
                       : static_cast<double>(blend_elapsed_) / static_cast<double>(blend_duration_);
        // Smoothstep eases both ends: a quarter of the way in time, 0.25 becomes 0.15625; 0, 0.5
        // and 1 stay as they are.
        u = u * u * (3.0 - 2.0 * u);
        goal = blend_from_centre_.lerp(goal, u);
        zoom = blend_from_zoom_.lerp(zoom, u);
        if (blend_elapsed_ >= blend_duration_) blend_duration_ = 0;
      }
      base_zoom_ = zoom;
      // Half the visible area in world units, with the extra zoom included so that the clamp fits
      // what is really shown: 1080 wide at a total zoom of 2 gives 270.
      Vec2 half{size.x * 0.5 / (zoom.x * zoom_scale_.x), size.y * 0.5 / (zoom.y * zoom_scale_.y)};
      base_centre_ = clamp_view_centre(goal, half, limit_left_, limit_top_, limit_right_, limit_bottom_);
      has_view_ = true;
    }
  }
  // Shake and the transform go on while following is paused or no camera is enabled, around the
  // last base view.
  shake_.update(delta);
  write_transform();
}

void CameraHost::write_transform() {
  SceneTree* t = tree();
  // Offset and shake come after the clamp, so they can carry the view past the limits without
  // disturbing the base that the next blend starts from.
  centre_ = base_centre_ + view_offset_ + shake_.offset();
  zoom_ = base_zoom_ * zoom_scale_;
  const Vec2 half_screen = t->visible_size * 0.5;
  // The origin is chosen so that centre_ lands on the middle of the screen at any zoom.
  t->canvas_transform = Transform2D({zoom_.x, 0}, {0, zoom_.y}, half_screen - centre_ * zoom_);
}

bool CameraHost::shake(std::string_view preset) {
  const ShakePreset* p = presets_.find(preset);
  if (!p) {
    log_warning(cat("camera shake: no preset named \"", preset, "\""));
    return false;
  }
  shake_.start(*p);
  return true;
}

Rect2 CameraHost::visible_rect() const {
  // Outside a scene tree a 1080 by 1920 screen is assumed.
  Vec2 size = tree() ? tree()->visible_size : Vec2{1080, 1920};
  Vec2 half{size.x * 0.5 / zoom_.x, size.y * 0.5 / zoom_.y};
  return {centre_ - half, half * 2.0};
}

Vec2 CameraHost::screen_to_world(Vec2 screen) const {
  Vec2 size = tree() ? tree()->visible_size : Vec2{1080, 1920};
  Vec2 d = screen - size * 0.5;
  return {d.x / zoom_.x + centre_.x, d.y / zoom_.y + centre_.y};
}

Vec2 CameraHost::world_to_screen(Vec2 world) const {
  Vec2 size = tree() ? tree()->visible_size : Vec2{1080, 1920};
  return (world - centre_) * zoom_ + size * 0.5;
}

// Counts the hosts that know the preset; one that doesn't logs a warning and is left out.
int shake_cameras(SceneTree& tree, std::string_view preset) {
  int n = 0;
  for (Node* node : tree.get_nodes_in_group(CameraHost::kGroup)) {
    if (auto* h = dynamic_cast<CameraHost*>(node); h && h->shake(preset)) ++n;
  }
  return n;
}

int shake_cameras(SceneTree& tree, const ShakePreset& preset) {
  int n = 0;
  for (Node* node : tree.get_nodes_in_group(CameraHost::kGroup)) {
    if (auto* h = dynamic_cast<CameraHost*>(node)) {
      h->shake(preset);
      ++n;
    }
  }
  return n;
}

}  // namespace eng
