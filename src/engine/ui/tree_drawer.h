// Draws a scene tree onto a Canvas: the world first (through the cameras' transform), then
// each canvas layer by its number; inside a layer, by z index and then tree order, parents
// before children. Hidden items hide their whole subtree, and an item that clips its
// children (a scroll view) clips everything below it, whatever their z index.
#pragma once

#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas.h"

namespace eng {

class TreeDrawer {
 public:
  void draw(SceneTree& tree, Canvas& canvas);
  // Items drawn by the last draw() (for tests and the frame counter).
  int drawn() const { return drawn_; }

 private:
  struct Item {
    int layer;
    int z;
    uint32_t seq;
    int clip;  // index into clips_, or -1
    CanvasItem* item;
    Transform2D xform;  // layer (or view) transform and the item's global one
    Color modulate;
  };
  // What an item's children inherit, worked out once on the way down instead of
  // walking up from every item.
  struct Inherited {
    bool item = false;  // the parent is a canvas item (else the chains start anew)
    Transform2D global;
    Color modulate = colors::white;
    int z = 0;
  };
  struct Clip {
    int parent;
    Transform2D xform;
    Rect2 rect;
  };
  void collect(Node* n, int layer, const Transform2D& base, int clip, const Inherited& from, SceneTree& tree);
  void switch_clip(Canvas& canvas, int to);

  std::vector<Item> items_;
  std::vector<Clip> clips_;
  std::vector<int> active_;  // clips pushed on the canvas, outermost first
  std::vector<int> chain_;
  uint32_t seq_ = 0;
  int drawn_ = 0;
};

}  // namespace eng
