// Draws a scene tree onto a Canvas: the world first (through the cameras' transform), then
// each canvas layer by its number; inside a layer, by z index and then tree order, parents
// before children. Hidden items hide their whole subtree.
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
    CanvasItem* item;
    Transform2D base;
  };
  void collect(Node* n, int layer, const Transform2D& base, SceneTree& tree);

  std::vector<Item> items_;
  uint32_t seq_ = 0;
  int drawn_ = 0;
};

}  // namespace eng
