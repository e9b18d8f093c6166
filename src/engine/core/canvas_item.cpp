#include "engine/core/canvas_item.h"

#include <cmath>

namespace eng {

void CanvasItem::set_visible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  visibility_changed.emit();
}

bool CanvasItem::is_visible_in_tree() const {
  for (const Node* n = this; n; n = n->parent()) {
    if (auto* ci = n->as_canvas_item()) {
      if (!ci->visible_) return false;
    } else if (auto* layer = n->as_canvas_layer()) {
      return layer->visible();
    }
  }
  return true;
}

Color CanvasItem::modulate_in_tree() const {
  Color c = modulate_;
  for (const Node* n = parent(); n; n = n->parent()) {
    auto* ci = n->as_canvas_item();
    if (!ci) break;
    c = c * ci->modulate_;
  }
  return c;
}

int CanvasItem::effective_z() const {
  int z = z_index_;
  if (!z_relative_) return z;
  for (const Node* n = parent(); n; n = n->parent()) {
    auto* ci = n->as_canvas_item();
    if (!ci) break;
    z += ci->z_index_;
    if (!ci->z_relative_) break;
  }
  return z;
}

void CanvasItem::update_global_transform() const {
  // Node2D's own, without the virtual call: most of what is read here is Node2Ds.
  const Transform2D local = canvas_kind_ == 2 ? static_cast<const Node2D*>(this)->Node2D::get_transform() : get_transform();
  // A layer or a plain node ends the chain.
  const Node* p = parent();
  if (p && p->canvas_kind_) {
    const auto* pc = static_cast<const CanvasItem*>(p);
    global_ = pc->get_global_transform() * local;
    pc->note_fresh_child(this);
  } else {
    global_ = local;
  }
  transform_stale_ = false;
}

void CanvasItem::transform_changed() {
  // The item itself hears of every change, even when stale already (a stale item may
  // never have been read back: the physics places shapes without reading theirs).
  if (transform_stale_) {
    global_transform_changed();
    return;  // everything below is stale too
  }
  transform_stale_ = true;
  global_transform_changed();
  if (fresh_children_) mark_children_stale();
}

void CanvasItem::mark_children_stale() {
  const bool any = fresh_children_ == kAnyFresh;
  fresh_children_ = 0;  // none is, once this loop is done
  // In the children's order, so the physics hears of them as it always did. Each child is
  // marked here rather than by a call of its own: most are leaves (a shot's box and sprite).
  for (const auto& c : children_) {
    Node* n = c.get();  // null where a removal left its place
    if (!n || (!any && !fresh_listed(n))) continue;
    if (!n->canvas_kind_ || n->transform_stale_) continue;
    auto* ci = static_cast<CanvasItem*>(n);
    ci->transform_stale_ = true;
    ci->global_transform_changed();
    if (ci->fresh_children_) ci->mark_children_stale();
  }
}

CanvasLayer* CanvasItem::canvas_layer() const {
  for (Node* n = parent(); n; n = n->parent()) {
    if (auto* layer = n->as_canvas_layer()) return layer;
  }
  return nullptr;
}

void Node2D::set_global_position(Vec2 p) {
  auto* pci = (parent() ? static_cast<const Node*>(parent())->as_canvas_item() : nullptr);
  if (!pci) {
    set_position(p);
    return;
  }
  set_position(pci->get_global_transform().affine_inverse().xform(p));
}

void Node2D::set_global_rotation(double r) {
  auto* pci = (parent() ? static_cast<const Node*>(parent())->as_canvas_item() : nullptr);
  set_rotation(pci ? r - pci->get_global_transform().rotation() : r);
}

void Node2D::set_rotation(double r) {
  if (r == rotation_) return;
  rotation_ = r;
  sin_cos(r, sin_, cos_);
  transform_changed();
}

void Node2D::look_at(Vec2 global_point) {
  Vec2 from = global_position();
  set_global_rotation((global_point - from).angle());
}

}  // namespace eng
