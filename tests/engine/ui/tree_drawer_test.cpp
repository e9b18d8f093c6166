#include "engine/ui/tree_drawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/control.h"

namespace eng {
namespace {

// Draws one point so its command tells which item it was and with what it was drawn.
struct Mark : Node2D {
  explicit Mark(std::string name) : Node2D(std::move(name)) {}
  int id = 0;
  void _draw(Canvas& c) override { c.draw_circle({0, 0}, 1 + id, colors::white); }
};

// The drawer works transforms, modulates and z indexes out on its way down the tree; they
// must be what each item's own walk up the tree gives, chains broken by plain nodes.
TEST(TreeDrawer, DrawsEachItemWithItsOwnGlobalTransformModulateAndZ) {
  SceneTree tree;
  tree.canvas_transform = Transform2D::make({-50, 20}, 0.0, {2, 2});
  std::vector<Mark*> marks;
  auto mark = [&](Node* parent, Vec2 pos, double rot, Vec2 scale, int z, bool relative, Color mod) {
    auto* m = parent->make_child<Mark>("M" + std::to_string(marks.size()));
    m->id = static_cast<int>(marks.size());
    m->set_position(pos);
    m->set_rotation(rot);
    m->set_scale(scale);
    m->set_z_index(z);
    m->set_z_as_relative(relative);
    m->set_modulate(mod);
    marks.push_back(m);
    return m;
  };
  Mark* a = mark(tree.root(), {100, 0}, 0.5, {2, 1}, 1, true, {1, 0.5f, 1, 1});
  Mark* b = mark(a, {10, 10}, -0.2, {1, 1}, 2, true, {0.5f, 1, 1, 0.5f});
  mark(b, {5, 0}, 0.0, {1, 1}, -1, true, colors::white);
  mark(b, {0, 5}, 0.0, {1, 1}, 0, false, colors::white);  // z not relative
  auto* plain = b->make_child<Node>("Plain");
  mark(plain, {7, 7}, 0.3, {1, 1}, 0, true, {1, 1, 0.2f, 1});  // every chain starts anew
  auto* layer = tree.root()->make_child<CanvasLayer>("Layer");
  layer->set_offset({30, 40});
  auto* panel = layer->make_child<Control>("Panel");
  panel->set_position({10, 10});
  panel->set_modulate({1, 1, 1, 0.5f});
  mark(panel, {1, 2}, 0.0, {1, 1}, 0, true, colors::white)->set_self_modulate({0, 1, 0, 1});

  Canvas c;
  TreeDrawer d;
  d.draw(tree, c);
  ASSERT_EQ(c.size(), marks.size());
  int last_layer_z = -1000;
  for (const DrawCommand& cmd : c.commands()) {
    Mark* m = marks[static_cast<size_t>(std::lround(cmd.radius) - 1)];
    bool in_layer = m->canvas_layer() != nullptr;
    Transform2D base = in_layer ? layer->get_transform() : tree.canvas_transform;
    Transform2D want = base * m->get_global_transform();
    EXPECT_NEAR(cmd.xform.origin.x, want.origin.x, 1e-9) << m->name();
    EXPECT_NEAR(cmd.xform.origin.y, want.origin.y, 1e-9) << m->name();
    EXPECT_NEAR(cmd.xform.x.x, want.x.x, 1e-9) << m->name();
    EXPECT_NEAR(cmd.xform.y.x, want.y.x, 1e-9) << m->name();
    EXPECT_EQ(cmd.color, m->modulate_in_tree() * m->self_modulate()) << m->name();
    // World items by effective z, then the layer.
    int key = (in_layer ? 1000 : 0) + m->effective_z();
    EXPECT_GE(key, last_layer_z) << m->name();
    last_layer_z = key;
  }
}

}  // namespace
}  // namespace eng
