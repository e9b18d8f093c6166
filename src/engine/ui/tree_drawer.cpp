/*
 * Flattens the node tree into a list of items, sorts it by layer, z and tree order, and draws it
 * in one pass. collect() works out each item's transform, colour and clip on the way down, so the
 * sort can part children from their parents without losing what they inherit. Neighbours in the
 * sorted list may sit under different clips, so switch_clip() moves the canvas's clip stack from
 * one chain to the next.
 */
#include "engine/ui/tree_drawer.h"

#include <algorithm>

namespace eng {

void TreeDrawer::collect(Node* n, int layer, const Transform2D& base, int clip, const Inherited& from,
                         SceneTree& tree) {
  const Inherited none;
  for (auto& ch : n->children()) {
    Node* c = ch.get();
    if (auto* l = c->as_canvas_layer()) {
      if (!l->visible()) continue;
      Transform2D lb = l->follow_viewport() ? tree.canvas_transform * l->get_transform() : l->get_transform();
      // A layer starts afresh with no clip and nothing inherited, even when it is nested below a
      // clipping item.
      collect(c, l->layer(), lb, -1, none, tree);
      continue;
    }
    CanvasItem* ci = c->as_canvas_item();
    if (!ci) {
      collect(c, layer, base, clip, none, tree);  // a plain node ends the chains
      continue;
    }
    if (!ci->visible()) continue;
    // The same sums as get_global_transform, modulate_in_tree and effective_z.
    Inherited mine;
    mine.item = true;
    mine.global = from.item ? from.global * ci->get_transform() : ci->get_transform();
    mine.modulate = from.item ? from.modulate * ci->modulate() : ci->modulate();
    mine.z = ci->z_index() + (from.item && ci->z_as_relative() ? from.z : 0);
    Transform2D xform = base * mine.global;
    // Listed with the clip from above, so an item is not cut by its own clip. self_modulate goes
    // in here but not into mine, so children do not get it.
    items_.push_back({layer, mine.z, seq_++, clip, ci, xform, mine.modulate * ci->self_modulate()});
    int below = clip;
    if (ci->clip_children()) {
      clips_.push_back({clip, xform, ci->clip_rect()});
      below = static_cast<int>(clips_.size()) - 1;
    }
    collect(c, layer, base, below, mine, tree);
  }
}

void TreeDrawer::switch_clip(Canvas& canvas, int to) {
  chain_.clear();
  for (int c = to; c >= 0; c = clips_[static_cast<size_t>(c)].parent) chain_.push_back(c);
  std::reverse(chain_.begin(), chain_.end());
  // Keep what the two chains share; pop the rest and push the new part.
  size_t keep = 0;
  while (keep < active_.size() && keep < chain_.size() && active_[keep] == chain_[keep]) ++keep;
  // With clips 0, 1 active and 0, 2 wanted, 0 stays, 1 is popped and 2 pushed.
  while (active_.size() > keep) {
    canvas.pop_clip();
    active_.pop_back();
  }
  for (size_t i = keep; i < chain_.size(); ++i) {
    const Clip& c = clips_[static_cast<size_t>(chain_[i])];
    // The rectangle is in the clipping item's space, so the transform must come before the push;
    // draw() then sets the drawn item's own.
    canvas.set_transform(c.xform);
    canvas.push_clip(c.rect);
    active_.push_back(chain_[i]);
  }
}

void TreeDrawer::draw(SceneTree& tree, Canvas& canvas) {
  items_.clear();
  clips_.clear();
  active_.clear();
  seq_ = 0;
  collect(tree.root(), 0, tree.canvas_transform, -1, Inherited{}, tree);
  // Tree order breaks ties; std::sort with it needs no buffer, unlike stable_sort.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.z != b.z) return a.z < b.z;
    return a.seq < b.seq;
  });
  drawn_ = 0;
  int current = -1;
  for (const Item& it : items_) {
    if (it.clip != current) {
      switch_clip(canvas, it.clip);
      current = it.clip;
    }
    canvas.set_transform(it.xform);
    canvas.set_modulate(it.modulate);
    it.item->_draw(canvas);
    ++drawn_;
  }
  switch_clip(canvas, -1);
  canvas.set_transform({});
  canvas.set_modulate(colors::white);
}

}  // namespace eng
