// Drawable nodes. CanvasItem carries visibility, colour modulation and draw order;
// Node2D places itself with position, rotation and scale relative to its parent;
// CanvasLayer starts a separate drawing layer (screen space unless it follows the
// world view). Drawing itself is done by the render module, which calls _draw.
//
// Global transforms are cached. Changing a transform or a parent marks the item and the
// canvas items below it stale (stopping at items already stale: below a stale item every
// item is stale too), and the next read recomputes it from the parent's cached one. Each
// item that turns stale, and an item whose own transform changes, hears
// global_transform_changed(), which the physics uses to re-place only what moved.
#pragma once

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace eng {

class Canvas;
class CanvasLayer;
class Control;  // the interface module's base; named here only for the cheap kind test

class CanvasItem : public Node {
 public:
  explicit CanvasItem(std::string name = {}) : Node(std::move(name)) { canvas_kind_ = 1; }
  CanvasItem* as_canvas_item() override { return this; }
  const CanvasItem* as_canvas_item() const override { return this; }
  // Layout and input walks visit every item: a virtual call, not a dynamic_cast.
  virtual Control* as_control() { return nullptr; }
  virtual const Control* as_control() const { return nullptr; }

  bool visible() const { return visible_; }
  void set_visible(bool v);
  void show() { set_visible(true); }
  void hide() { set_visible(false); }
  // Visible itself and every canvas-item ancestor up to its layer.
  bool is_visible_in_tree() const;

  Color modulate() const { return modulate_; }
  void set_modulate(Color c) { modulate_ = c; }
  Color self_modulate() const { return self_modulate_; }
  void set_self_modulate(Color c) { self_modulate_ = c; }
  // The modulate of this item and its ancestors multiplied together (without self).
  Color modulate_in_tree() const;

  int z_index() const { return z_index_; }
  void set_z_index(int z) { z_index_ = z; }
  bool z_as_relative() const { return z_relative_; }
  void set_z_as_relative(bool r) { z_relative_ = r; }
  int effective_z() const;

  // Local transform relative to the parent canvas item.
  virtual Transform2D get_transform() const { return {}; }
  // Transform within its layer (or the world), parents applied.
  Transform2D get_global_transform() const {
    if (transform_stale_) update_global_transform();
    return global_;
  }
  // The layer this item draws on, or null for the world.
  CanvasLayer* canvas_layer() const;

  // When set, everything below this item draws only inside clip_rect() (its own space);
  // the item itself is not clipped.
  bool clip_children() const { return clip_children_; }
  void set_clip_children(bool clip) { clip_children_ = clip; }
  virtual Rect2 clip_rect() const { return {}; }

  // Drawn every frame while visible, after its parent and before its children.
  virtual void _draw(Canvas& canvas) {}

  Signal<> visibility_changed;

 protected:
  // Subclasses call this whenever what get_transform() answers changes.
  void transform_changed();
  // Heard when this item's cached global transform goes from fresh to stale.
  virtual void global_transform_changed() {}
  void parent_changed() override { transform_changed(); }
  static bool transform_stale(const CanvasItem* c) { return c->transform_stale_; }
  // Whether the node's parent is a canvas item whose transform is stale (read from the
  // node's own first line).
  static bool parent_transform_stale(const Node* n) {
    return n->parent_ && n->parent_->canvas_kind_ && n->parent_->transform_stale_;
  }

 private:
  void update_global_transform() const;
  // Marks stale the canvas items below this one that were not (this one is already).
  void mark_children_stale();

  // A child's global transform was computed from this item's.
  void note_fresh_child(const Node* child) const {
    const uint8_t k = fresh_children_;
    if (k == kAnyFresh) return;
    if (k == 0) {
      fresh_[0] = short_address(child);
      fresh_[1] = fresh_[2] = fresh_[3] = 0;
      fresh_children_ = 1;
    } else if (!fresh_listed(child)) {
      if (k == kFreshListed) {
        fresh_children_ = kAnyFresh;
      } else {
        fresh_[k] = short_address(child);
        fresh_children_ = static_cast<uint8_t>(k + 1);
      }
    }
  }
  // All four compared, without branches: the unused ones are 0.
  bool fresh_listed(const Node* child) const {
    const uint32_t a = short_address(child);
    return (fresh_[0] == a) | (fresh_[1] == a) | (fresh_[2] == a) | (fresh_[3] == a);
  }
  // The low half of an address: two children may share one (or an unused 0), which costs
  // marking a visit to a child that need not be visited, never a missed one.
  static uint32_t short_address(const Node* n) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(n)); }
  // fresh_children_ counts the children kept in fresh_, up to this many; past it, any
  // child may be fresh.
  static constexpr uint8_t kFreshListed = 4;
  static constexpr uint8_t kAnyFresh = kFreshListed + 1;

  Color modulate_ = colors::white;
  Color self_modulate_ = colors::white;
  int z_index_ = 0;
  bool z_relative_ = true;
  bool visible_ = true;
  bool clip_children_ = false;
  // Last, on a line of their own (a Node2D's local transform fills the next one): the
  // cached global transform, which a child's update reads, and the children that read it
  // since this item last went stale. Marking this item stale then visits only those, and
  // leaves alone the children that are stale already or no canvas items (most of them). A
  // child kept here may have gone stale or left since, so marking checks it is still a
  // child (found among them) and still fresh.
  alignas(64) mutable Transform2D global_;  // valid while transform_stale_ is false
  mutable uint32_t fresh_[kFreshListed] = {};  // short_address of each
};

class Node2D : public CanvasItem {
 public:
  explicit Node2D(std::string name = {}) : CanvasItem(std::move(name)) { canvas_kind_ = 2; }

  Vec2 position() const { return position_; }
  void set_position(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    transform_changed();
  }
  double rotation() const { return rotation_; }
  void set_rotation(double r);
  double rotation_degrees() const { return rad_to_deg(rotation_); }
  void set_rotation_degrees(double d) { set_rotation(deg_to_rad(d)); }
  Vec2 scale() const { return scale_; }
  void set_scale(Vec2 s) {
    if (s == scale_) return;
    scale_ = s;
    transform_changed();
  }

  Vec2 global_position() const { return get_global_transform().origin; }
  void set_global_position(Vec2 p);
  double global_rotation() const { return get_global_transform().rotation(); }
  void set_global_rotation(double r);

  void translate(Vec2 by) { set_position(position_ + by); }
  void rotate(double by) { set_rotation(rotation_ + by); }
  void look_at(Vec2 global_point);
  Vec2 to_local(Vec2 global_point) const { return get_global_transform().affine_inverse().xform(global_point); }
  Vec2 to_global(Vec2 local_point) const { return get_global_transform().xform(local_point); }

  // The same as Transform2D::make(position, rotation, scale), with the cosine and sine
  // kept from the last rotation change.
  Transform2D get_transform() const override {
    return {Vec2{cos_, sin_} * scale_.x, Vec2{-sin_, cos_} * scale_.y, position_};
  }

 private:
  // One line: what get_transform() reads, and the rotation that setting it compares.
  alignas(64) Vec2 position_;
  double rotation_ = 0.0;
  double cos_ = 1.0;
  double sin_ = 0.0;
  Vec2 scale_{1, 1};
};

class CanvasLayer : public Node {
 public:
  using Node::Node;
  CanvasLayer* as_canvas_layer() override { return this; }
  const CanvasLayer* as_canvas_layer() const override { return this; }

  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }
  bool visible() const { return visible_; }
  void set_visible(bool v) { visible_ = v; }
  void show() { visible_ = true; }
  void hide() { visible_ = false; }
  Vec2 offset() const { return offset_; }
  void set_offset(Vec2 o) { offset_ = o; }
  Vec2 scale() const { return scale_; }
  void set_scale(Vec2 s) { scale_ = s; }
  double rotation() const { return rotation_; }
  void set_rotation(double r) { rotation_ = r; }
  // Following the world view, the layer moves with the camera like world nodes do.
  bool follow_viewport() const { return follow_viewport_; }
  void set_follow_viewport(bool f) { follow_viewport_ = f; }

  Transform2D get_transform() const { return Transform2D::make(offset_, rotation_, scale_); }

 private:
  int layer_ = 1;
  Vec2 offset_;
  Vec2 scale_{1, 1};
  double rotation_ = 0.0;
  bool visible_ = true;
  bool follow_viewport_ = false;
};

}  // namespace eng
