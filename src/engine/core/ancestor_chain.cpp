/*
 * Composes a node's global transform from the links build() collects, node first and outermost
 * ancestor last, reading each local transform afresh on every call.
 */
#include "engine/core/ancestor_chain.h"

namespace eng {

void AncestorChain::build(const Node* node) {
  links_.clear();
  for (const Node* n = node; n; n = n->parent()) {
    const CanvasItem* item = n->as_canvas_item();
    if (!item) break;
    links_.push_back({item, dynamic_cast<const Node2D*>(item)});
  }
}

Transform2D AncestorChain::global_transform() const {
  if (links_.empty()) return {};
  Transform2D t = links_.back().local();
  for (size_t i = links_.size() - 1; i-- > 0;) t = t * links_[i].local();
  return t;
}

// Carries a single point outwards through the parents, which spares multiplying whole transforms.
Vec2 AncestorChain::global_origin() const {
  if (links_.empty()) return {};
  Vec2 o = links_[0].local().origin;
  for (size_t i = 1; i < links_.size(); ++i) o = links_[i].local().xform(o);
  return o;
}

}  // namespace eng
