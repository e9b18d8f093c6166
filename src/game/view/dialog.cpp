/*
 * Builds a speech bubble that stands above the node's origin and hides itself after a timed wait.
 * The text lives in a child label whose rectangle matches the one `_draw` fills, so both must
 * change together.
 */
#include "game/view/dialog.h"

#include "engine/core/scene_tree.h"
#include "engine/render/canvas.h"
#include "game/view/game_theme.h"

namespace kel {

Dialog::Dialog(std::string name) : eng::Node2D(std::move(name)) {
  label_ = make_child<KindLabel>("Label", "DialogLabel");
  label_->halign = eng::HAlign::center;
  label_->valign = eng::VAlign::center;
  label_->set_rect({{-kSize.x / 2, -kSize.y - 30}, kSize});
  hide();
}

const std::string& Dialog::text() const { return label_->text(); }

eng::Task<> Dialog::say(std::string txt) {
  label_->set_text(std::move(txt));
  show();
  // Outside a tree there is no clock to wait on: the task ends here and the bubble stays shown.
  if (!tree()) co_return;
  co_await eng::tree_sleep(*tree(), kShowTime, false);
  hide();
}

void Dialog::_draw(eng::Canvas& c) {
  // The bubble, with its tail pointing down at the speaker.
  const eng::Rect2 r{{-kSize.x / 2, -kSize.y - 30}, kSize};
  c.draw_rect(r, eng::Color{0.98f, 0.97f, 0.93f, 0.95f});
  c.draw_rect_outline(r, eng::Color{0.2f, 0.17f, 0.15f, 1}, 3.0);
  // The tail's base overlaps the bubble's bottom edge (y = -30) by 1 px.
  const eng::Vec2 tail[] = {{-18, -31}, {18, -31}, {0, 0}};
  c.draw_polygon(tail, eng::Color{0.98f, 0.97f, 0.93f, 0.95f});
}

}  // namespace kel
