#include "engine/ui/tree_drawer.h"

#include <algorithm>

namespace eng {

void TreeDrawer::collect(Node* n, int layer, const Transform2D& base, SceneTree& tree) {
  for (auto& ch : n->children()) {
    Node* c = ch.get();
    if (auto* l = c->as_canvas_layer()) {
      if (!l->visible()) continue;
      Transform2D lb = l->follow_viewport() ? tree.canvas_transform * l->get_transform() : l->get_transform();
      collect(c, l->layer(), lb, tree);
      continue;
    }
    if (auto* ci = c->as_canvas_item()) {
      if (!ci->visible()) continue;
      items_.push_back({layer, ci->effective_z(), seq_++, ci, base});
    }
    collect(c, layer, base, tree);
  }
}

void TreeDrawer::draw(SceneTree& tree, Canvas& canvas) {
  items_.clear();
  seq_ = 0;
  collect(tree.root(), 0, tree.canvas_transform, tree);
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.z < b.z;
  });
  drawn_ = 0;
  for (const Item& it : items_) {
    canvas.set_transform(it.base * it.item->get_global_transform());
    canvas.set_modulate(it.item->modulate_in_tree() * it.item->self_modulate());
    it.item->_draw(canvas);
    ++drawn_;
  }
  canvas.set_transform({});
  canvas.set_modulate(colors::white);
}

}  // namespace eng
