// User interface nodes. A Control is a rectangle (position and size in its parent's space)
// drawn in design pixels; containers lay their children out. Screens are built in code
// with the node names the game's logic looks up.
#pragma once

#include <functional>
#include <string>

#include "engine/core/canvas_item.h"
#include "engine/render/canvas.h"

namespace eng {

// How TextureRect turns a path into a texture: the runtime points it at its backend.
using TextureResolver = std::function<Texture(const std::string&)>;
void set_texture_resolver(TextureResolver resolver);
Texture resolve_texture(const std::string& path);

class Control : public CanvasItem {
 public:
  using CanvasItem::CanvasItem;

  Vec2 position() const { return position_; }
  void set_position(Vec2 p) {
    position_ = p;
    transform_changed();
  }
  Vec2 size() const { return size_; }
  void set_size(Vec2 s);
  Rect2 rect() const { return {position_, size_}; }
  void set_rect(const Rect2& r) {
    set_position(r.position);
    set_size(r.size);
  }
  Vec2 scale() const { return scale_; }
  void set_scale(Vec2 s) {
    scale_ = s;
    transform_changed();
  }
  double rotation() const { return rotation_; }
  void set_rotation(double r) {
    rotation_ = r;
    transform_changed();
  }
  // Scale and rotation turn about this point (local coordinates).
  Vec2 pivot_offset() const { return pivot_; }
  void set_pivot_offset(Vec2 p) {
    pivot_ = p;
    transform_changed();
  }
  // The smallest size that shows the content; containers never make a child smaller.
  virtual Vec2 get_minimum_size() const { return custom_min_; }
  void set_custom_minimum_size(Vec2 s) { custom_min_ = s; }
  Vec2 combined_minimum_size() const;

  Vec2 global_position() const { return get_global_transform().origin; }
  Rect2 global_rect() const;
  bool has_point(Vec2 global_point) const;

  Transform2D get_transform() const override;

  Signal<> resized;

 private:
  Vec2 position_;
  Vec2 size_;
  Vec2 scale_{1, 1};
  Vec2 pivot_;
  Vec2 custom_min_;
  double rotation_ = 0.0;
};

// A filled rectangle.
class ColorRect : public Control {
 public:
  using Control::Control;
  Color color = colors::white;
  void _draw(Canvas& c) override { c.draw_rect({{0, 0}, size()}, color); }
};

// A rounded-looking panel: a fill and a border.
class Panel : public Control {
 public:
  using Control::Control;
  Color bg_color{0.1f, 0.1f, 0.12f, 0.9f};
  Color border_color{1, 1, 1, 0.25f};
  double border_width = 2.0;
  void _draw(Canvas& c) override;
};

class Label : public Control {
 public:
  using Control::Control;
  explicit Label(std::string name, std::string text) : Control(std::move(name)), text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  void set_text(std::string t) {
    if (t != text_) measured_size_ = -1;
    text_ = std::move(t);
  }
  int font_size = 36;
  Color font_color = colors::white;
  HAlign halign = HAlign::left;
  VAlign valign = VAlign::top;

  Vec2 get_minimum_size() const override;
  void _draw(Canvas& c) override;

 private:
  std::string text_;
  // Measuring asks the font; containers ask every frame, so the size is kept until the
  // text or the size changes.
  mutable Vec2 measured_;
  mutable int measured_size_ = -1;
};

// A picture by path; nothing (or the placeholder colour) when the file is missing.
class TextureRect : public Control {
 public:
  using Control::Control;
  std::string texture_path;
  Texture texture;  // resolved from texture_path on first draw when not set
  Color placeholder = colors::transparent;
  void _draw(Canvas& c) override;

 private:
  bool resolved_ = false;
};

class ProgressBar : public Control {
 public:
  using Control::Control;
  double min_value = 0.0;
  double max_value = 100.0;
  double value = 0.0;
  Color bg_color{0, 0, 0, 0.6f};
  Color fill_color{0.3f, 0.85f, 0.3f, 1};
  void _draw(Canvas& c) override;
};

// Lays children out in a column (vertical) or a row, each at its minimum size along the
// axis and the container's size across it.
class BoxContainer : public Control {
 public:
  BoxContainer(std::string name, bool vertical) : Control(std::move(name)), vertical_(vertical) {}
  double separation = 8.0;
  // Where the children sit along the axis when they do not fill it.
  enum class Align { begin, center, end } alignment = Align::begin;

  void _process(double) override { layout(); }
  void layout();
  Vec2 get_minimum_size() const override;

 private:
  bool vertical_;
};

class VBoxContainer : public BoxContainer {
 public:
  explicit VBoxContainer(std::string name = {}) : BoxContainer(std::move(name), true) {}
};

class HBoxContainer : public BoxContainer {
 public:
  explicit HBoxContainer(std::string name = {}) : BoxContainer(std::move(name), false) {}
};

}  // namespace eng
