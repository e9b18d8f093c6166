// A node's canvas-item ancestors, from the node itself up to its layer (or the world),
// taken once when the node enters the tree. Its global transform is then a product along
// the list, with no kind test per ancestor and no trigonometry for unrotated nodes: for
// objects whose place is read every step (physics objects, navigation agents). Moving a
// node elsewhere makes it leave the tree and enter again, so the list stays right while
// the node is in the tree.
#pragma once

#include <vector>

#include "engine/core/canvas_item.h"

namespace eng {

namespace detail {
// A Node2D's transform relative to its parent (what get_transform() gives), without the
// trigonometry for the common unrotated node.
inline Transform2D node_local_transform(const Node2D& n) {
  double r = n.rotation();
  Vec2 s = n.scale();
  if (r == 0.0) return {{s.x, 0.0}, {0.0, s.y}, n.position()};
  return Transform2D::make(n.position(), r, s);
}
}  // namespace detail

class AncestorChain {
 public:
  // From `node` up while the nodes are canvas items; empty when `node` is not one.
  void build(const Node* node);
  void clear() { links_.clear(); }
  bool empty() const { return links_.empty(); }
  // The first node's global transform and place (identity, origin, when empty).
  Transform2D global_transform() const;
  Vec2 global_origin() const;

 private:
  struct Link {
    const CanvasItem* item;
    const Node2D* node;  // the same item when it is a Node2D (its transform is read directly)
    Transform2D local() const { return node ? detail::node_local_transform(*node) : item->get_transform(); }
  };
  std::vector<Link> links_;
};

}  // namespace eng
