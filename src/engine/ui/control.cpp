#include "engine/ui/control.h"

#include <algorithm>

namespace eng {

namespace {
TextureResolver& resolver() {
  static TextureResolver r;
  return r;
}
}  // namespace

void set_texture_resolver(TextureResolver r) { resolver() = std::move(r); }
Texture resolve_texture(const std::string& path) { return resolver() ? resolver()(path) : Texture{}; }

void Control::set_size(Vec2 s) {
  if (s == size_) return;
  size_ = s;
  resized.emit();
}

Vec2 Control::combined_minimum_size() const {
  Vec2 m = get_minimum_size();
  return {std::max(m.x, custom_min_.x), std::max(m.y, custom_min_.y)};
}

Transform2D Control::get_transform() const {
  // Rotate and scale about the pivot, then place.
  Transform2D t = Transform2D::make({}, rotation_, scale_);
  Vec2 pivot_moved = t.basis_xform(pivot_);
  t.origin = position_ + pivot_ - pivot_moved;
  return t;
}

Rect2 Control::global_rect() const {
  Transform2D g = get_global_transform();
  Vec2 a = g.xform({0, 0});
  Vec2 b = g.xform(size_);
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

bool Control::has_point(Vec2 global_point) const {
  Vec2 local = get_global_transform().affine_inverse().xform(global_point);
  return local.x >= 0 && local.y >= 0 && local.x < size_.x && local.y < size_.y;
}

void Panel::_draw(Canvas& c) {
  c.draw_rect({{0, 0}, size()}, bg_color);
  if (border_width > 0) c.draw_rect_outline({{0, 0}, size()}, border_color, border_width);
}

Vec2 Label::get_minimum_size() const {
  if (measured_size_ != font_size) {
    Canvas measure;
    measured_ = measure.measure_text(text_, font_size);
    measured_size_ = font_size;
  }
  return measured_;
}

void Label::_draw(Canvas& c) {
  if (text_.empty()) return;
  Vec2 s = size();
  double x = halign == HAlign::left ? 0 : (halign == HAlign::center ? s.x / 2 : s.x);
  double y = valign == VAlign::top ? 0 : (valign == VAlign::center ? s.y / 2 : s.y);
  c.draw_text({x, y}, text_, font_size, font_color, halign, valign);
}

void TextureRect::_draw(Canvas& c) {
  if (!texture.valid() && !resolved_ && !texture_path.empty()) {
    resolved_ = true;
    texture = resolve_texture(texture_path);
  }
  if (texture.valid()) {
    c.draw_texture(texture, {{0, 0}, size()});
  } else if (placeholder.a > 0) {
    c.draw_rect({{0, 0}, size()}, placeholder);
  }
}

void ProgressBar::_draw(Canvas& c) {
  c.draw_rect({{0, 0}, size()}, bg_color);
  double span = max_value - min_value;
  double f = span > 0 ? clamp((value - min_value) / span, 0.0, 1.0) : 0.0;
  if (f > 0) c.draw_rect({{0, 0}, {size().x * f, size().y}}, fill_color);
}

Vec2 BoxContainer::get_minimum_size() const {
  Vec2 total;
  int n = 0;
  for (auto& ch : children()) {
    auto* c = dynamic_cast<Control*>(ch.get());
    if (!c || !c->visible()) continue;
    Vec2 m = c->combined_minimum_size();
    if (vertical_) {
      total.y += m.y;
      total.x = std::max(total.x, m.x);
    } else {
      total.x += m.x;
      total.y = std::max(total.y, m.y);
    }
    ++n;
  }
  if (n > 1) (vertical_ ? total.y : total.x) += separation * (n - 1);
  return total;
}

void BoxContainer::layout() {
  Vec2 min_all = get_minimum_size();
  double free = vertical_ ? size().y - min_all.y : size().x - min_all.x;
  double at = 0.0;
  if (free > 0 && alignment == Align::center) at = free / 2;
  if (free > 0 && alignment == Align::end) at = free;
  for (auto& ch : children()) {
    auto* c = dynamic_cast<Control*>(ch.get());
    if (!c || !c->visible()) continue;
    Vec2 m = c->combined_minimum_size();
    if (vertical_) {
      c->set_position({0, at});
      c->set_size({std::max(size().x, m.x), m.y});
      at += m.y + separation;
    } else {
      c->set_position({at, 0});
      c->set_size({m.x, std::max(size().y, m.y)});
      at += m.x + separation;
    }
  }
}

}  // namespace eng
